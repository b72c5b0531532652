/*
 * Finds the form a designator names on an HTML page and builds the data sent back for it.
 * FormSearch walks HtmlScanner tokens: tags open and close forms, add INPUT and OPTION fields and
 * note a META content type, while text tokens complete an option's value. A form is returned at
 * its closing tag, or at the page end, once its name and a button value match. formData then keeps
 * the fields isSent allows and that no script pair names, encodes each with encodeFieldText, and
 * appends the script's pairs.
 */
#include "script/runtime/builtins/web_form.h"

#include <array>

#include "common/encoding.h"
#include "common/sjis.h"
#include "script/runtime/html/char_refs.h"
#include "script/runtime/html/html_scan.h"
#include "script/runtime/html/tag_attrs.h"
#include "script/runtime/text/url_resolve.h"
#include "script/runtime/text/url_text.h"

namespace mirabo::script {
namespace {

// TYPE values by field type number (index 0 unused).
constexpr std::array<std::string_view, 11> kFieldTypeNames = {
    "TEXT", "PASSWORD", "CHECKBOX", "RADIO", "SUBMIT", "RESET",
    "FILE", "HIDDEN",   "IMAGE",    "BUTTON", "OPTION"};

// Used for NAME, ACTION and VALUE. TYPE, METHOD and the META attributes are read raw and compared
// in upper case.
std::string attribute(std::string_view tag, std::string_view upperName) {
  std::string v = attributeValue(tag, upperName);
  decodeCharRefs(v);
  return v;
}

// IMAGE is not a button, so it can never be the chosen field; a named IMAGE field is sent like any
// other field.
bool isButton(FieldType t) { return t == FieldType::Submit || t == FieldType::Button; }

// The scan state: the form being read and what the designator asks for.
class FormSearch {
 public:
  FormSearch(std::string_view designator, std::string_view pageAddress)
      : pageAddress_(pageAddress) {
    // The split is at the first "::": "f::OK" gives form "f" and button "OK". Without "::", or
    // with an empty part before it, any form name matches.
    const std::size_t sep = designator.find("::");
    if (sep != std::string_view::npos) {
      formName_ = designator.substr(0, sep);
      buttonValue_ = designator.substr(sep + 2);
    } else {
      buttonValue_ = designator;
    }
  }

  std::optional<WebForm> run(std::string_view page) {
    HtmlScanner scan(page);
    for (HtmlToken t = scan.next(); t != HtmlToken::End; t = scan.next()) {
      if (t == HtmlToken::Text) {
        optionText(scan.token());
      } else if (t == HtmlToken::Tag) {
        // Any tag ends a pending option's text before the tag itself is handled.
        optionEnds();
        // The first matching form in page order wins.
        if (tag(scan.token())) return form_;
      }
    }
    optionEnds();
    if (inForm_ && chosen()) return form_;
    return std::nullopt;
  }

 private:
  // True when the tag closed the form that was searched for.
  bool tag(std::string_view text) {
    const std::string name = tagNameUpper(text);
    if (isClosingTag(text)) {
      if (name == "SELECT") selectName_.reset();
      if (name == "FORM") return closeForm();
      return false;
    }
    // INPUT and OPTION outside a form land in the empty form_ and are dropped when the next FORM
    // opens.
    if (name == "META") meta(text);
    else if (name == "FORM") openForm(text);
    else if (name == "INPUT") input(text);
    else if (name == "SELECT") selectName_ = attribute(text, "NAME");
    else if (name == "OPTION") option(text);
    return false;
  }

  void meta(std::string_view text) {
    if (asciiUpper(attributeValue(text, "HTTP-EQUIV")) != "CONTENT-TYPE") return;
    // Every Content-Type META overwrites the flag, so the last one seen before the form is chosen
    // decides.
    eucJp_ = asciiUpper(attributeValue(text, "CONTENT")).find("CHARSET=EUC-JP") != std::string::npos;
  }

  void openForm(std::string_view text) {
    // A FORM opened inside another restarts the search and discards the fields read so far.
    form_ = WebForm{};
    inForm_ = true;
    form_.name = attribute(text, "NAME");
    form_.action = absoluteUrl(attribute(text, "ACTION"), pageAddress_);
    form_.post = asciiUpper(attributeValue(text, "METHOD")) == "POST";
  }

  void input(std::string_view text) {
    const FieldType type = fieldTypeOf(attributeValue(text, "TYPE"));
    // Unknown TYPE values are ignored. VALUE is trimmed, NAME is not.
    if (type == FieldType::None) return;
    form_.fields.push_back({type, attribute(text, "NAME"),
                            std::string(trimBlanks(attribute(text, "VALUE"))),
                            hasAttribute(text, "CHECKED")});
  }

  // An option without VALUE stands for its text, as in browsers.
  void option(std::string_view text) {
    // Options count only inside a SELECT. A SELECT without NAME gives an empty name, which isSent
    // never sends.
    if (!selectName_) return;
    form_.fields.push_back({FieldType::Option, *selectName_, attribute(text, "VALUE"),
                            hasAttribute(text, "SELECTED")});
    // Recording the index makes the following text tokens build this option's value.
    if (!hasAttribute(text, "VALUE")) optionIndex_ = form_.fields.size() - 1;
  }
  void optionText(std::string_view text) {
    if (optionIndex_) form_.fields[*optionIndex_].value += text;
  }
  void optionEnds() {
    if (!optionIndex_) return;
    std::string& v = form_.fields[*optionIndex_].value;
    // Decoding and trimming happen once, after all the text has been gathered: "<option> A &amp; B
    // </option>" gives "A & B".
    decodeCharRefs(v);
    v = std::string(trimBlanks(v));
    optionIndex_.reset();
  }

  bool chosen() {
    if (!formName_.empty() && form_.name != formName_) return false;
    for (std::size_t i = 0; i < form_.fields.size(); ++i) {
      // The value comparison is exact. eucJp_ is copied here, so a META after the form does not
      // count.
      if (isButton(form_.fields[i].type) && form_.fields[i].value == buttonValue_) {
        form_.button = i;
        form_.eucJp = eucJp_;
        return true;
      }
    }
    return false;
  }

  bool closeForm() {
    // A closing FORM with no form open only resets the state.
    if (inForm_ && chosen()) return true;
    form_ = WebForm{};
    inForm_ = false;
    return false;
  }

  std::string_view pageAddress_;
  std::string formName_, buttonValue_;
  WebForm form_;
  bool inForm_ = false;
  bool eucJp_ = false;
  std::optional<std::string> selectName_;
  std::optional<std::size_t> optionIndex_;
};

bool isSent(const WebForm& form, std::size_t i) {
  const FormField& f = form.fields[i];
  if (f.name.empty() || f.type == FieldType::Reset) return false;
  // Of the buttons, only the index chosen() stored is sent.
  if (isButton(f.type)) return i == form.button;
  if (f.type == FieldType::Checkbox || f.type == FieldType::Radio || f.type == FieldType::Option)
    return f.checked;
  return true;
}

// A field's name or value: "&" and "=" inside it are escaped, so that
// they cannot split the form data.
std::string encodeFieldText(std::string_view text, PageCharset charset) {
  std::string out;
  std::size_t start = 0;
  // The loop runs to i == size to flush the last piece: "a=b&c" gives the encoded "a", "%3d", the
  // encoded "b", "%26" and the encoded "c".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '&' && text[i] != '=') continue;
    out += encodeFormText(text.substr(start, i - start), charset);
    if (i < text.size()) out += text[i] == '&' ? "%26" : "%3d";
    start = i + 1;
  }
  return out;
}

std::string_view pairName(std::string_view pair) { return pair.substr(0, pair.find('=')); }

std::vector<std::string_view> splitPairs(std::string_view pairs) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= pairs.size()) {
    std::size_t amp = pairs.find('&', start);
    if (amp == std::string_view::npos) amp = pairs.size();
    // Empty pieces are dropped: "a=1&&b=2&" gives "a=1" and "b=2"; empty input gives none.
    if (amp > start) out.push_back(pairs.substr(start, amp - start));
    start = amp + 1;
  }
  return out;
}

bool named(const std::vector<std::string_view>& pairs, std::string_view name) {
  for (std::string_view p : pairs)
    if (pairName(p) == name) return true;
  return false;
}

}  // namespace

FieldType fieldTypeOf(std::string_view typeValue) {
  const std::string upper = asciiUpper(trimBlanks(typeValue));
  if (upper.empty()) return FieldType::Text;
  for (std::size_t i = 0; i < kFieldTypeNames.size(); ++i)
    if (upper == kFieldTypeNames[i]) return static_cast<FieldType>(i + 1);
  return FieldType::None;
}

std::optional<WebForm> findForm(std::string_view page, std::string_view designator,
                                std::string_view pageAddress) {
  return FormSearch(designator, pageAddress).run(page);
}

PageCharset formCharset(const WebForm& form, PageCharset decided) {
  if (form.eucJp) return PageCharset::EucJp;
  // The form's own META outranks the charset decided for the page.
  if (decided == PageCharset::Utf8 || decided == PageCharset::EucJp) return decided;
  return PageCharset::ShiftJis;
}

std::string encodeFormText(std::string_view text, PageCharset charset) {
  switch (charset) {
    case PageCharset::EucJp: return encodeAddress(convertFromSjis(text, "EUC-JP"), true, false);
    case PageCharset::Utf8: return encodeAddress(sjisToUtf8(text), true, false);
    default: return encodeAddress(text, true, true);
  }
}

std::string formData(const WebForm& form, std::string_view scriptPairs, PageCharset charset) {
  const std::vector<std::string_view> pairs = splitPairs(scriptPairs);
  std::string out;
  auto append = [&out](const std::string& piece) {
    if (!out.empty()) out += '&';
    out += piece;
  };
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FormField& f = form.fields[i];
    // A script pair overrides a page field of the same name: with field q=x, chosen submit
    // go=Search and script "q=y", the result is "go=Search&q=y".
    if (!isSent(form, i) || named(pairs, f.name)) continue;
    append(encodeFieldText(f.name, charset) + "=" + encodeFieldText(f.value, charset));
  }
  // The script's pairs are encoded whole with encodeFormText and keep their order.
  for (std::string_view p : pairs) append(encodeFormText(p, charset));
  return out;
}

}  // namespace mirabo::script
