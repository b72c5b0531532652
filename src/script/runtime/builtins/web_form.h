#pragma once
// HTML forms for SUBMIT: finding the form a script names on a page, and
// building the form data that goes back to the site, encoded in the
// page's own character set.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/builtins/http_client.h"

namespace mirabo::script {

// Field types by INPUT's TYPE (compared without regard to case); options
// of a SELECT are fields too.
enum class FieldType : std::uint8_t {
  None = 0, Text, Password, Checkbox, Radio, Submit, Reset, File, Hidden, Image, Button, Option,
};

// The type named by a TYPE value; None for a name that is not a field type.
// A missing TYPE (empty value) is a text field, as in browsers.
FieldType fieldTypeOf(std::string_view typeValue);

struct FormField {
  FieldType type = FieldType::None;
  std::string name, value;  // as the page holds them, character references decoded
  bool checked = false;     // CHECKED or SELECTED
};

struct WebForm {
  std::string name;
  std::string action;  // absolute; empty when the form gives none
  bool post = false;   // METHOD is POST
  bool eucJp = false;  // the page declares an EUC-JP content type
  std::vector<FormField> fields;
  // The submit or button field the script chose (index into fields).
  std::size_t button = 0;
};

// Finds the form named by `designator` on `page`: a button value alone, or
// a form name, "::" and a button value. The form must have a submit or
// button field with exactly that value (and, with a name, exactly that
// NAME). Actions are made absolute against `pageAddress`. A form left
// open at the end of the page counts as closed there.
std::optional<WebForm> findForm(std::string_view page, std::string_view designator,
                                std::string_view pageAddress);

// The encoding form values are sent in: EUC-JP when the page declares it,
// else the encoding the page was decided to be in when that is UTF-8 or
// EUC-JP, else Shift-JIS.
PageCharset formCharset(const WebForm& form, PageCharset decided);

// The address encoding of a form value in `charset`.
std::string encodeFormText(std::string_view text, PageCharset charset);

// The form data: every field the script's pairs do not name (reset fields
// and nameless fields never; checkboxes, radio buttons and options only
// when checked or selected; of the submit and button fields only the
// chosen one), as encoded "name=value", then the script's "&"-separated
// pairs, encoded; all joined with "&".
std::string formData(const WebForm& form, std::string_view scriptPairs, PageCharset charset);

}  // namespace mirabo::script
