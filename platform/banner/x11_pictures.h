#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

// Pictures kept on the X server for one window, each copied into it with a single small request
// instead of sending its pixels again. Only windows whose pixels are 32 bits with 8-bit red,
// green and blue (depth 24 or 32, the usual true-colour visuals) can take them; for any other
// window Ok() is false and nothing is sent.
class TX11Pictures {
 public:
  TX11Pictures(xcb_connection_t* connection, xcb_window_t window);
  ~TX11Pictures();
  TX11Pictures(const TX11Pictures&) = delete;
  TX11Pictures& operator=(const TX11Pictures&) = delete;

  bool Ok() const { return gc_ != 0; }
  xcb_window_t Window() const { return window_; }

  // Makes `image` (any format; converted to 32-bit RGB when it is not) picture `index`,
  // replacing what that picture held.
  void Put(int index, const QImage& image);
  // Copies picture `index`, which must have been put, into the window with its top left corner
  // at `at`, and sends the request at once.
  void Show(int index, QPoint at);

 private:
  struct Picture {
    xcb_pixmap_t pixmap = 0;
    QSize size;
  };

  void PutRows(xcb_pixmap_t pixmap, const QImage& image);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  std::uint8_t depth_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::vector<Picture> pictures_;
};
