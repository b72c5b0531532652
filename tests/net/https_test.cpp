// HTTPS against `openssl s_server` with a certificate of its own making:
// a certificate no authority vouches for is refused with the library's
// "Invalid CA Cert" error, on any port. Skipped when the openssl command is
// missing.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/http_error.h"
#include "net/internet_share.h"
#include "net/tiehttp.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

// posix_spawnp gets the test's own environment through this, so openssl is found on the same PATH.
extern char** environ;

namespace mirabo::net {
namespace {

// True once something listens on the loopback port. Each call opens and closes a fresh socket.
bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// The argv pointers point into args, which is held by value, so they stay valid through the call.
// A failed spawn returns 0, which the server treats as not started.
pid_t spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

// A TLS server answering HTTP with a self-signed certificate for 127.0.0.1.
class SelfSignedServer {
 public:
  SelfSignedServer() : port_(test::unusedLoopbackPort()) {
    const std::string key = (dir_.path() / "key.pem").string();
    const std::string cert = (dir_.path() / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                             " >/dev/null 2>&1";
    // If the key and certificate cannot be made, pid_ stays 0 and running() reports false.
    if (std::system(make.c_str()) != 0) return;
    pid_ = spawn({"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(port_),
                  "-cert", cert, "-key", key});
    // Waits up to 100 × 50 ms, five seconds, for the server to listen.
    for (int i = 0; pid_ && i < 100 && !accepts(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Stops the server and reaps it, so no openssl process outlives the test.
  ~SelfSignedServer() {
    if (!pid_) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool running() const { return pid_ != 0 && accepts(port_); }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  mirabo::testing::TempDir dir_;
  int port_;
  pid_t pid_ = 0;
};

TEST(Https, CertificateWithoutAKnownAuthorityIsRefused) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl not installed";
  SelfSignedServer server;
  ASSERT_TRUE(server.running());
  TIEHTTP http(std::make_shared<InternetShare>());
  // A Get that unexpectedly succeeds shows up as "(no error)" in the failure message.
  std::string error = "(no error)";
  try {
    http.Get(server.url());
  } catch (const HttpError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "wininet error # 12045 : (Invalid CA Cert)");
  // The connection is no longer marked busy after the refused request.
  EXPECT_FALSE(http.Busy());
}

}  // namespace
}  // namespace mirabo::net
