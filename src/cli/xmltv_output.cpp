/*
 * Sends writeStoreXmltv's pieces either straight to out, where the callback returns the stream's
 * state after each piece, or into an AtomicFileWriter that is committed at the end; an exception
 * before commit lets the writer discard its temporary file.
 */
#include "cli/xmltv_output.h"

#include <ostream>

#include "common/atomic_file.h"

namespace mirabo::cli {

void writeXmltvOutput(TDataList& store, const app::XmltvOptions& options,
                      const std::string& output, std::ostream& out) {
  if (output.empty()) {
    app::writeStoreXmltv(store, options, [&out](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(out);
    });
    out.flush();
    return;
  }
  AtomicFileWriter file(output);
  app::writeStoreXmltv(store, options, [&file](std::string_view piece) {
    file.write(piece);
    return true;
  });
  file.commit();
}

}  // namespace mirabo::cli
