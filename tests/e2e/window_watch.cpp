/*
 * Watches one X window from outside its program, over two connections. On one, a thread sends
 * numbered pings and stamps their answers with the time; on the other, the caller's thread reads
 * pixels and covers the window. The thread starts only after the constructor has connected,
 * resolved the atoms and found the window. Pings stay in sent_ for good, so a stretch is just the
 * range of indexes from stretchBegin_ on. mutex_ guards that list, the stretch's begin and the
 * stop flag.
 */
#include "tests/e2e/window_watch.h"

#include <poll.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kLookEveryMs = 10;
// Magenta: nothing of the player's window is painted in it.
constexpr std::uint32_t kCoverPixel = 0xFF00FF;

// A reply of the X server, freed as xcb wants.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// A null reply makes an empty pointer, so callers test the result itself to see whether the
// request failed.
template <typename T>
TReply<T> Own(T* reply) {
  return TReply<T>(reply, &std::free);
}

double MillisecondsBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

double TPingAnswers::LongestMs() const {
  return WaitsMs.empty() ? 0 : *std::max_element(WaitsMs.begin(), WaitsMs.end());
}

QString TPingAnswers::Summary() const {
  return QStringLiteral("%1 pings, %2 unanswered, the longest waited %3 ms")
      .arg(WaitsMs.size())
      .arg(Unanswered)
      .arg(LongestMs(), 0, 'f', 1);
}

TWindowWatch::TWindowWatch(const QString& display, const QString& window)
    : window_(window.toUInt()) {
  // toUInt gives 0 for text that is not a decimal number, and no window has the id 0.
  if (window_ == 0) {
    error_ = QStringLiteral("no window to watch");
  } else if (Connect(display)) {
    pinger_ = std::thread([this] { PingLoop(); });
  }
}

TWindowWatch::~TWindowWatch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The thread uses pings_, so it must have ended before the connection is closed. It sleeps about
  // 20 ms at most before it sees the flag; after a failed constructor it never ran.
  if (pinger_.joinable()) pinger_.join();
  for (xcb_connection_t* connection : {pings_, looks_}) {
    if (connection) xcb_disconnect(connection);
  }
}

// The answers come to the root window: the ping connection listens there.
bool TWindowWatch::Connect(const QString& display) {
  const QByteArray name = display.toLocal8Bit();
  int screenNumber = 0;
  pings_ = xcb_connect(name.constData(), &screenNumber);
  looks_ = xcb_connect(name.constData(), nullptr);
  // xcb_connect does not return null on failure; only this call tells, and such a connection must
  // still be disconnected.
  if (xcb_connection_has_error(pings_) || xcb_connection_has_error(looks_)) {
    error_ = QStringLiteral("cannot connect to the X display ") + display;
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(looks_));
  for (int skipped = 0; skipped < screenNumber && screens.rem > 0; ++skipped) {
    xcb_screen_next(&screens);
  }
  screen_ = screens.data;
  protocols_ = Atom("WM_PROTOCOLS");
  ping_ = Atom("_NET_WM_PING");
  const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  const auto selected =
      xcb_change_window_attributes_checked(pings_, screen_->root, XCB_CW_EVENT_MASK, &rootEvents);
  if (const auto failed = Own(xcb_request_check(pings_, selected))) {
    error_ = QStringLiteral("cannot listen on the root window");
    return false;
  }
  // Asked only to learn whether the window exists; it needs looks_ and screen_ set.
  if (!PlaceOnScreen()) {
    error_ = QStringLiteral("no window %1 on the display").arg(window_);
    return false;
  }
  return true;
}

xcb_atom_t TWindowWatch::Atom(const char* name) const {
  const auto reply = Own(xcb_intern_atom_reply(
      looks_, xcb_intern_atom(looks_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Each round looks at the stop flag, sends a ping if one is due, takes the answers that came and
// sleeps until the next ping or answer. The lock covers the flag alone, as SendPing and TakeAnswer
// lock mutex_ themselves.
void TWindowWatch::PingLoop() {
  const auto every = std::chrono::milliseconds(kPingEveryMs);
  auto next = TClock::now();
  while (!xcb_connection_has_error(pings_)) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (TClock::now() >= next) {
      SendPing();
      // A late thread does not send a burst to catch up: a ping due at 100 ms but sent at 150 puts
      // the next at 150, not 120, and the one after at 170.
      next = std::max(next + every, TClock::now());
    }
    // Emptied before poll, since xcb may already hold events in its own queue that the socket no
    // longer shows.
    while (const auto event = Own(xcb_poll_for_event(pings_))) {
      // The top bit marks an event sent by another client, as the answers are, so it is masked
      // off.
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        TakeAnswer(*reinterpret_cast<const xcb_client_message_event_t*>(event.get()));
      }
    }
    const auto untilNext =
        std::chrono::duration_cast<std::chrono::milliseconds>(next - TClock::now()).count();
    pollfd readable{xcb_get_file_descriptor(pings_), POLLIN, 0};
    // A negative timeout would make poll wait without end, so an overdue ping gives 0.
    poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(untilNext, 0)));
  }
}

// A window manager's ping: the window's program sends it back to the root window, the same
// but for the window it is addressed to. Its timestamp is the ping's number, from 1.
void TWindowWatch::SendPing() {
  xcb_client_message_event_t ping{};
  ping.response_type = XCB_CLIENT_MESSAGE;
  ping.format = 32;
  ping.window = window_;
  ping.type = protocols_;
  ping.data.data32[0] = ping_;
  ping.data.data32[2] = window_;
  {
    // Recorded before it is sent, so that even the quickest answer finds its entry. The size after
    // the push is the number: the first ping gets 1 and lies at index 0.
    const std::lock_guard lock(mutex_);
    sent_.push_back({TClock::now(), std::nullopt});
    ping.data.data32[1] = static_cast<std::uint32_t>(sent_.size());
  }
  xcb_send_event(pings_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
  // Without the flush the ping could sit in xcb's buffer while the loop sleeps.
  xcb_flush(pings_);
}

void TWindowWatch::TakeAnswer(const xcb_client_message_event_t& answer) {
  if (answer.type != protocols_ || answer.data.data32[0] != ping_ ||
      answer.data.data32[2] != window_) {
    return;
  }
  const std::uint32_t number = answer.data.data32[1];
  const std::lock_guard lock(mutex_);
  // The number comes from another program, so it is checked against the list; a repeated answer
  // does not move the first one's time.
  if (number == 0 || number > sent_.size() || sent_[number - 1].answered) return;
  sent_[number - 1].answered = TClock::now();
  answered_.notify_all();
}

bool TWindowWatch::AllAnswered(std::size_t end) const {
  return std::all_of(sent_.begin() + stretchBegin_, sent_.begin() + end,
                     [](const TPing& ping) { return ping.answered.has_value(); });
}

void TWindowWatch::BeginStretch() {
  const std::lock_guard lock(mutex_);
  stretchBegin_ = sent_.size();
}

TPingAnswers TWindowWatch::EndStretch(int graceMs) {
  std::unique_lock lock(mutex_);
  // Fixed before the wait, which releases the lock: pings sent during the grace time belong to the
  // next stretch.
  const std::size_t end = sent_.size();
  answered_.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return AllAnswered(end); });
  // An unanswered ping counts as waiting until here: one sent 1500 ms before the call, with 1000
  // ms of grace, counts 2500 ms.
  const auto gaveUp = TClock::now();
  TPingAnswers answers;
  for (std::size_t ping = stretchBegin_; ping < end; ++ping) {
    const TPing& sent = sent_[ping];
    answers.WaitsMs.push_back(MillisecondsBetween(sent.sent, sent.answered.value_or(gaveUp)));
    if (!sent.answered) ++answers.Unanswered;
  }
  stretchBegin_ = end;
  return answers;
}

bool TWindowWatch::Changes(const QRect& area, int timeoutMs) {
  const QByteArray before = Picture(area);
  return !before.isEmpty() && WaitForPicture(area, before, false, timeoutMs);
}

bool TWindowWatch::RepaintsUncovered(const QRect& area, int timeoutMs) {
  const QByteArray before = Picture(area);
  const std::optional<QRect> place = PlaceOnScreen();
  if (before.isEmpty() || !place) return false;
  const xcb_window_t cover = xcb_generate_id(looks_);
  // The values must stand in the order of their mask bits. Override-redirect keeps a window
  // manager from framing or moving the cover.
  const std::uint32_t values[] = {kCoverPixel, 1};  // background, override-redirect
  xcb_create_window(looks_, XCB_COPY_FROM_PARENT, cover, screen_->root,
                    static_cast<std::int16_t>(place->x()), static_cast<std::int16_t>(place->y()),
                    static_cast<std::uint16_t>(place->width()),
                    static_cast<std::uint16_t>(place->height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(looks_, cover);
  Sync();
  // Waits until the cover is seen in the area; otherwise the old picture, not yet covered, would
  // pass for a repaint.
  const bool covered = WaitForPicture(area, before, false, timeoutMs);
  xcb_destroy_window(looks_, cover);
  Sync();
  // The bytes must match exactly, so the area must be one that holds still. Each of the two waits
  // has timeoutMs to itself.
  return covered && WaitForPicture(area, before, true, timeoutMs);
}

QByteArray TWindowWatch::Picture(const QRect& area) const {
  const auto image = Own(xcb_get_image_reply(
      looks_,
      xcb_get_image(looks_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, static_cast<std::int16_t>(area.x()),
                    static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                    static_cast<std::uint16_t>(area.height()), ~0u),
      nullptr));
  if (!image) return {};
  return QByteArray(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                    xcb_get_image_data_length(image.get()));
}

bool TWindowWatch::WaitForPicture(const QRect& area, const QByteArray& before, bool same,
                                  int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const QByteArray now = Picture(area);
    // A picture that could not be read counts neither as the same nor as changed, and is taken
    // again.
    if (!now.isEmpty() && (now == before) == same) return true;
    if (clock.elapsed() >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
  }
}

std::optional<QRect> TWindowWatch::PlaceOnScreen() const {
  // The window's corner is translated to the root because the geometry's own x and y are relative
  // to the parent, which may be a window manager's frame.
  const auto corner = Own(xcb_translate_coordinates_reply(
      looks_, xcb_translate_coordinates(looks_, window_, screen_->root, 0, 0), nullptr));
  const auto geometry =
      Own(xcb_get_geometry_reply(looks_, xcb_get_geometry(looks_, window_), nullptr));
  if (!corner || !geometry) return std::nullopt;
  return QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
}

void TWindowWatch::Sync() const {
  // The server handles one connection's requests in order, so this reply, itself unused, shows
  // that the earlier ones are done.
  Own(xcb_get_input_focus_reply(looks_, xcb_get_input_focus(looks_), nullptr));
}
