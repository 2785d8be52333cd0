/*
 * Tests web requests at three levels: real transfers made by CurlWebClient against a one-shot
 * local server, scripted answers from TestWebClient, and the choice of client behind
 * WebRequest::Get. In each, a Get returns a request object at once, and the caller polls IsDone
 * before reading the result, code, text and error. The real transfers need real waiting, whereas
 * the scripted ones move only when the test changes its own clock and frame variables.
 */
#include "platform/outside/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "one_answer_server.h"

namespace platform {
namespace {

using testing::boundLoopbackSocket;
using testing::httpAnswer;
using testing::OneAnswerServer;

using Result = WebRequest::Result;

// Polls like the main thread does, with a generous bound so a stuck request fails the test.
bool pollUntilDone(const WebRequest& request) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!request.IsDone()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(CurlWebRequest, AnswersFromALocalServer) {
  struct Case {
    const char* name;
    std::string answer;  // empty: the server never answers
    double timeout;
    Result result;
    long code;
    std::string text;
    // Must occur in the error text of a failed request; an empty part matches any error.
    std::string errorPart;
  };
  const std::string worldClock = R"({"currentDateTime":"2024-03-09T17:42+01:00","utcOffset":"01:00:00"})";
  // The code and the result are separate: the redirect and the oversized answer end as connection
  // errors but keep the 302 and 200 already received, while the silent server leaves 0. The
  // oversized body is (8 << 20) + 1 = 8388609 bytes, one more than 8 MiB. Only protocol errors
  // keep their body as text.
  const std::vector<Case> cases = {
      {"success", httpAnswer("200 OK", worldClock), 5.0, Result::Success, 200, worldClock, ""},
      {"not found", httpAnswer("404 Not Found", "missing"), 5.0, Result::ProtocolError, 404, "missing", "404"},
      {"server error", httpAnswer("503 Service Unavailable", ""), 5.0, Result::ProtocolError, 503, "", "503"},
      {"never answers", "", 0.3, Result::ConnectionError, 0, "", "timed out"},
      {"redirect to a file", httpAnswer("302 Found", "", "Location: file:///etc/passwd\r\n"), 5.0,
       Result::ConnectionError, 302, "", ""},
      {"answer too large", httpAnswer("200 OK", std::string((8u << 20) + 1, 'x')), 10.0, Result::ConnectionError,
       200, "", "larger than 8 MiB"},
  };
  CurlWebClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, since it serves a single connection. It is declared before the
    // request, so the request is destroyed first.
    OneAnswerServer server(c.answer);
    std::shared_ptr<WebRequest> request = client.Get(server.Url("/api/time"), c.timeout);
    EXPECT_EQ(request->Url(), server.Url("/api/time"));
    ASSERT_TRUE(pollUntilDone(*request));
    EXPECT_EQ(request->GetResult(), c.result) << WebResultName(request->GetResult()) << ": " << request->Error();
    EXPECT_EQ(request->ResponseCode(), c.code);
    EXPECT_EQ(request->Text(), c.text);
    if (c.result == Result::Success) {
      EXPECT_TRUE(request->Error().empty());
    } else {
      EXPECT_FALSE(request->Error().empty());
      EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
    }
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the request line.
    EXPECT_EQ(server.Request().rfind("GET /api/time HTTP/1.1\r\n", 0), 0u) << server.Request();
  }
}

TEST(CurlWebRequest, ARefusedPortIsAConnectionError) {
  int port = 0;
  const int bound = boundLoopbackSocket(port);  // bound but not listening: connections are refused
  ASSERT_GE(bound, 0);
  CurlWebClient client;
  std::shared_ptr<WebRequest> request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/", 5.0);
  ASSERT_TRUE(pollUntilDone(*request));
  EXPECT_EQ(request->GetResult(), Result::ConnectionError);
  EXPECT_EQ(request->ResponseCode(), 0);
  EXPECT_FALSE(request->Error().empty());
  // Held until here so that no other process can take the port and accept the connection.
  close(bound);
}

TEST(CurlWebRequest, OnlyHttpAndHttpsAddressesAreFetched) {
  CurlWebClient client;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "", "http://"}) {
    SCOPED_TRACE(url);
    std::shared_ptr<WebRequest> request = client.Get(url, 5.0);
    // Checked without polling: such an address must already have failed when Get returns.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(request->Text().empty());
  }
}

TEST(CurlWebRequest, DroppingARequestInFlightStopsIt) {
  OneAnswerServer server("");
  CurlWebClient client;
  std::shared_ptr<WebRequest> request = client.Get(server.Url("/slow"), 0.0);
  // The server has the request and stays silent; the request has no time-out, so only stopping
  // it lets the destructor return.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.Request().empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Makes sure the transfer has really begun, so that the reset below drops a request in flight
  // and not one still waiting to connect.
  ASSERT_FALSE(server.Request().empty());
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->GetResult(), Result::InProgress);
  request.reset();
}

TEST(TestWebClient, AnswersAsScripted) {
  TestWebClient client;
  // The client reads both variables by reference, so assigning to them moves its time without any
  // real waiting.
  double now = 10.0;
  long long frame = 100;
  client.SetClock([&now] { return now; });
  client.SetFrameCounter([&frame] { return frame; });
  // Delays count from the Get: two frames from frame 100 make this one ready at 102, and half a
  // second from 10.0 makes the failing one ready at 10.5.
  client.Answer("https://clock.example/now", WebAnswer::Ok("{\"currentDateTime\":\"x\"}", ScriptedDelay::Frames(2)));
  client.Answer("https://clock.example/missing", WebAnswer::Status(404, "gone"));
  client.Answer("https://clock.example/down", WebAnswer::Fail("Cannot resolve destination host",
                                                             ScriptedDelay::Seconds(0.5)));
  client.Answer("https://clock.example/slow", WebAnswer::Ok("late", ScriptedDelay::Seconds(5.0)));

  std::shared_ptr<WebRequest> ok = client.Get("https://clock.example/now", 3.0);
  std::shared_ptr<WebRequest> missing = client.Get("https://clock.example/missing", 3.0);
  std::shared_ptr<WebRequest> down = client.Get("https://clock.example/down", 3.0);
  std::shared_ptr<WebRequest> slow = client.Get("https://clock.example/slow", 2.0);
  std::shared_ptr<WebRequest> unknown = client.Get("https://clock.example/other", 3.0);
  std::shared_ptr<WebRequest> notWeb = client.Get("javascript:alert(1)", 3.0);

  // One step short of both: frame 101 of 102, and 10.4 of 10.5 seconds.
  frame = 101;
  now = 10.4;
  EXPECT_FALSE(ok->IsDone());
  EXPECT_EQ(ok->GetResult(), Result::InProgress);
  EXPECT_TRUE(ok->Text().empty());
  EXPECT_FALSE(down->IsDone());
  frame = 102;
  now = 10.5;
  ASSERT_TRUE(ok->IsDone());
  EXPECT_EQ(ok->GetResult(), Result::Success);
  EXPECT_EQ(ok->ResponseCode(), 200);
  EXPECT_EQ(ok->Text(), "{\"currentDateTime\":\"x\"}");
  ASSERT_TRUE(down->IsDone());
  EXPECT_EQ(down->GetResult(), Result::ConnectionError);
  EXPECT_EQ(down->Error(), "Cannot resolve destination host");

  ASSERT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->GetResult(), Result::ProtocolError);
  EXPECT_EQ(missing->ResponseCode(), 404);
  EXPECT_EQ(missing->Text(), "gone");

  // An answer slower than the request's time-out ends as a connection error at the time-out.
  now = 11.9;
  EXPECT_FALSE(slow->IsDone());
  // Asked at 10.0 with a time-out of 2.0, so it ends at 12.0, well before its scripted answer at
  // 15.0.
  now = 12.0;
  ASSERT_TRUE(slow->IsDone());
  EXPECT_EQ(slow->GetResult(), Result::ConnectionError);
  EXPECT_TRUE(slow->Text().empty());

  // An address without a script and one that is not a web address fail without any delay.
  for (const auto& failed : {unknown, notWeb}) {
    EXPECT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->GetResult(), Result::ConnectionError);
  }

  const std::vector<WebRequestRecord> requests = client.Requests();
  // Every Get is recorded in call order, including the unscripted and the non-web address; index 3
  // is the slow request.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].url, "https://clock.example/now");
  EXPECT_EQ(requests[0].time, 10.0);
  EXPECT_EQ(requests[3].timeoutSeconds, 2.0);
}

TEST(WebClients, RequestsGoThroughTheCurrentClient) {
  // The inert client answers nothing.
  std::shared_ptr<WebRequest> inert = WebRequest::Get("https://clock.example/now", 1.0);
  EXPECT_TRUE(inert->IsDone());
  EXPECT_EQ(inert->GetResult(), Result::ConnectionError);

  TestWebClient client;
  client.Answer("https://clock.example/now", WebAnswer::Ok("time"));
  WebClients::Use(&client);
  std::shared_ptr<WebRequest> answered = WebRequest::Get("https://clock.example/now", 1.0);
  // The client is a local variable handed over by pointer, so it is taken out of use before it
  // goes out of scope. The request already made keeps its answer.
  WebClients::Use(nullptr);
  ASSERT_TRUE(answered->IsDone());
  EXPECT_EQ(answered->Text(), "time");
  EXPECT_EQ(client.Requests().size(), 1u);
  // Back on the inert client, the same address that was answered a moment ago fails again.
  EXPECT_EQ(WebRequest::Get("https://clock.example/now", 1.0)->GetResult(), Result::ConnectionError);
}

}  // namespace
}  // namespace platform
