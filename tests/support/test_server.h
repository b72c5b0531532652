#pragma once
// A small HTTP server on 127.0.0.1 for every test that goes over the
// network. Each route gets the parsed request and the connection, so a
// handler can answer normally or misbehave on purpose: stall, drip bytes,
// reset, send garbage.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mirabo::net::test {

struct TestRequest {
  std::string method, target, version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Value of the first header with this name (any case), or empty.
  std::string header(std::string_view name) const;
};

class TestServer;

// A port on 127.0.0.1 that nothing listens on right now (bound, read and
// closed again): for servers started elsewhere and for refused connections.
int unusedLoopbackPort();

class Connection {
 public:
  Connection(int fd, TestServer& server) : fd_(fd), server_(server) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool send(std::string_view bytes);  // false once the peer is gone
  // A complete response with Content-Length.
  void respond(int status, std::string_view body, std::string_view extraHeaders = {});
  // Waits `ms`, or less when the server shuts down; false when it does.
  bool pause(int ms);
  // Closes with a TCP reset instead of an orderly close.
  void reset();

 private:
  int fd_;
  TestServer& server_;
};

class TestServer {
 public:
  using Handler = std::function<void(const TestRequest&, Connection&)>;

  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path) const;
  // The handler of the longest matching path prefix answers.
  void route(const std::string& prefix, Handler handler);
  std::vector<TestRequest> requests() const;
  TestRequest lastRequest() const;

 private:
  friend class Connection;
  void acceptLoop();
  void serve(int fd);
  Handler handlerFor(const std::string& target) const;

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  std::map<std::string, Handler> routes_;
  std::vector<TestRequest> requests_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

// gzip with a zero time stamp and no flags (the bare header form).
std::string gzipBytes(std::string_view data);
// gzip of `count` zero bytes, made without holding them in memory.
std::string gzipZeros(std::size_t count);

}  // namespace mirabo::net::test
