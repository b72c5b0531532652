/*
 * Keeps an incompletely loaded program log aside before it is overwritten. loaded records the
 * store's report and decides whether a copy is pending. loadNotice words what was found.
 * beforeSave runs before every save, makes the copy once and clears pending_, so later saves go
 * straight through.
 */
#include "app/core/log_keeper.h"

#include <filesystem>

#include "common/encoding.h"
#include "common/jtext.h"

namespace mirabo::app {
namespace fs = std::filesystem;

std::string freeAsideName(const std::string& path, const std::string& suffix) {
  std::string name = path + suffix;
  std::error_code ec;
  // symlink_status also sees dangling links, so they count as taken. The number goes directly
  // after the suffix: "log.utf8", then "log.utf81", then "log.utf82".
  for (int n = 1; fs::symlink_status(name, ec).type() != fs::file_type::not_found; ++n)
    name = path + suffix + std::to_string(n);
  return name;
}

namespace {

const char* suffixFor(const LogLoadReport& r) {
  // The first matching case picks the suffix: a read failure wins over a wrong encoding, which
  // wins over damaged lines.
  if (r.readFailed) return ".unreadable";
  if (r.encoding != LogEncoding::ShiftJis) return ".utf8";
  return ".damaged";
}

}  // namespace

void LogKeeper::loaded(const std::string& logPath, const LogLoadReport& report) {
  logPath_ = logPath;
  report_ = report;
  pending_ = report.present && report.keepOriginal();
  keptAs_.clear();
}

std::string LogKeeper::loadNotice() const {
  if (!pending_ || report_.readFailed) return {};
  std::string text;
  if (report_.encoding != LogEncoding::ShiftJis)
    text = sj("番組ログは Shift-JIS ではなく ") + logEncodingName(report_.encoding) +
           sj(" で書かれていました。変換して読込みました。");
  if (report_.skippedLines > 0) {
    if (!text.empty()) text += "\r\n";
    text += sj("番組ログの ") + std::to_string(report_.skippedLines) +
            sj(" 行は壊れていて読めませんでした。");
  }
  return text + "\r\n" + sj("元のファイルは書換える前に別の名前で残します: ") +
         utf8ToSjis(logPath_);
}

bool LogKeeper::beforeSave(std::string& notice) {
  notice.clear();
  if (!pending_) return true;
  const std::string aside = freeAsideName(logPath_, suffixFor(report_));
  std::error_code ec;
  // An unreadable file cannot be copied; it is moved out of the way.
  if (report_.readFailed)
    fs::rename(logPath_, aside, ec);
  else
    fs::copy_file(logPath_, aside, fs::copy_options::none, ec);
  // An error counts as a failure only while the original still exists. pending_ then stays true,
  // so the next save tries again.
  if (ec && fs::exists(logPath_)) {
    notice = sj("データが書込めません!\r\n") + sj("元の番組ログを残せませんでした: ") +
             utf8ToSjis(ec.message());
    return false;
  }
  pending_ = false;
  keptAs_ = aside;
  notice = (report_.readFailed ? sj("読込めなかった番組ログは次の名前で残しました: ")
                               : sj("元の番組ログは次の名前で残しました: ")) +
           utf8ToSjis(aside);
  return true;
}

}  // namespace mirabo::app
