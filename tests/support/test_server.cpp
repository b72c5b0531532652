/*
 * Runs a loopback HTTP/1.0 server for tests. An accept thread starts one thread per connection;
 * each reads a request, logs it, and passes it with a Connection to the handler of the longest
 * matching prefix. mutex_ guards the routes, the request log and the thread list. Shutdown sets
 * stopping_, wakes pausing handlers, and joins the accept thread before the connection threads.
 * Also provides gzip encoders for tests of compressed bodies.
 */
#include "support/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "common/sjis.h"

namespace mirabo::net::test {

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back; the socket is
// closed again, so the port is not held.
int unusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

namespace {

// Reads until the blank line that ends the headers, then parses the request line and the header
// lines, then reads the body up to Content-Length. Returns false if the peer closes or errors
// before either part is complete.
bool readRequest(int fd, TestRequest& req) {
  std::string data;
  char buf[4096];
  std::size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
  }
  std::string_view head(data.data(), headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  // The request line is split at its first and last spaces; for "GET /a b HTTP/1.0" the target is
  // "/a b".
  const std::size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  req.method = requestLine.substr(0, sp1);
  req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  req.version = requestLine.substr(sp2 + 1);
  while (lineEnd != std::string_view::npos) {
    head.remove_prefix(lineEnd + 2);
    lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    const std::size_t colon = line.find(':');
    // Lines without a colon are skipped; the loop ends after the last line, whose find returns
    // npos.
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value[0] == ' ') value.remove_prefix(1);
    req.headers.emplace_back(line.substr(0, colon), value);
  }
  // The "0" prefix makes a missing header parse as zero: "" becomes "0", and "12" becomes "012",
  // which is 12.
  const std::size_t length = std::stoul("0" + req.header("Content-Length"));
  req.body = data.substr(headerEnd + 4);
  while (req.body.size() < length) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    req.body.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string TestRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsNoCase(k, name)) return v;
  return {};
}

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Connection::respond(int status, std::string_view body, std::string_view extraHeaders) {
  std::string head = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  head += extraHeaders;
  head += "\r\n";
  send(head + std::string(body));
}

// The predicate turns true once stopping_ is set, so the result is true only when the full time
// elapsed.
bool Connection::pause(int ms) {
  std::unique_lock lock(server_.mutex_);
  return !server_.stopCv_.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return server_.stopping_.load(); });
}

void Connection::reset() {
  // Linger on with a zero timeout makes close send a reset and drop unsent data; setting fd_ to -1
  // keeps the destructor from closing the socket again.
  linger l{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd_);
  fd_ = -1;
}

TestServer::TestServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 64) != 0)
    throw std::runtime_error("test server cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread(&TestServer::acceptLoop, this);
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  ::shutdown(listenFd_, SHUT_RDWR);
  // Connection threads are joined only after the accept thread ends, so no thread can be added to
  // threads_ while they are joined.
  acceptThread_.join();
  ::close(listenFd_);
  for (auto& t : threads_) t.join();
}

std::string TestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestServer::route(const std::string& prefix, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[prefix] = std::move(handler);
}

std::vector<TestRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

TestRequest TestServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? TestRequest{} : requests_.back();
}

void TestServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms poll timeout lets the loop notice stopping_ even when no connection arrives.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    threads_.emplace_back(&TestServer::serve, this, fd);
  }
}

TestServer::Handler TestServer::handlerFor(const std::string& target) const {
  std::lock_guard lock(mutex_);
  const Handler* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [prefix, handler] : routes_) {
    // With routes "/" and "/a", the target "/ab" picks "/a" because it is longer; a target with no
    // matching prefix gives an empty Handler.
    if (target.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
      best = &handler;
      bestLength = prefix.size();
    }
  }
  // Returns a copy so the handler runs after the lock is released.
  return best ? *best : Handler{};
}

void TestServer::serve(int fd) {
  TestRequest req;
  if (readRequest(fd, req)) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(req);
    }
    // A proxy request names the whole address; route by its path.
    std::string path = req.target;
    if (path.rfind("http://", 0) == 0) path = path.substr(path.find('/', 7));
    Connection conn(fd, *this);
    if (Handler h = handlerFor(path)) h(req, conn);
    else conn.respond(404, "not found");
    return;  // the connection closes the socket
  }
  ::close(fd);
}

namespace {

// Compresses the bytes `feed` hands out (empty when done).
template <typename Feed>
std::string gzipStream(Feed feed) {
  z_stream z{};
  // Window bits of 16 + MAX_WBITS select a gzip wrapper instead of a zlib one.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    std::string_view in = feed();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    const int flush = in.empty() ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      rc = deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string gzipBytes(std::string_view data) {
  bool given = false;
  return gzipStream([&]() -> std::string_view {
    // Hands out the data once, then empty; empty input goes straight to Z_FINISH, which still
    // yields a complete gzip stream.
    if (given || data.empty()) return {};
    given = true;
    return data;
  });
}

std::string gzipZeros(std::size_t count) {
  // One shared 1 MiB block of zeros is handed out repeatedly; for example, 2.5 MiB is fed as 1
  // MiB, 1 MiB and 0.5 MiB, then empty.
  static const std::string zeros(1 << 20, '\0');
  return gzipStream([&]() -> std::string_view {
    const std::size_t n = std::min(count, zeros.size());
    count -= n;
    return std::string_view(zeros.data(), n);
  });
}

}  // namespace mirabo::net::test
