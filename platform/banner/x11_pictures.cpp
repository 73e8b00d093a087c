#include "platform/banner/x11_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

template <typename Reply>
using TReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
TReply<Reply> Take(Reply* reply) {
  return TReply<Reply>(reply, &std::free);
}

bool EightBitRgb(const xcb_visualtype_t& visual) {
  return visual.red_mask == 0xFF0000 && visual.green_mask == 0x00FF00 &&
         visual.blue_mask == 0x0000FF;
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t& setup, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(&setup); screen.rem; xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

// Whether the server keeps pixels of `depth` the way a QImage::Format_RGB32 row holds them:
// one 32-bit word each, least significant byte first, rows padded to whole words.
bool WordPixels(const xcb_setup_t& setup, std::uint8_t depth) {
  if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto format = xcb_setup_pixmap_formats_iterator(&setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) {
      return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
  }
  return false;
}

// The window's depth when its pixels are QImage::Format_RGB32 words, else 0.
std::uint8_t RgbWordDepth(xcb_connection_t* connection, xcb_window_t window) {
  const auto geometry =
      Take(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  const auto attributes = Take(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  if (!geometry || !attributes) return 0;
  const xcb_setup_t& setup = *xcb_get_setup(connection);
  const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
  if (!visual || !EightBitRgb(*visual) || !WordPixels(setup, geometry->depth)) return 0;
  return geometry->depth;
}

}  // namespace

TX11Pictures::TX11Pictures(xcb_connection_t* connection, xcb_window_t window)
    : connection_(connection), window_(window), depth_(RgbWordDepth(connection, window)) {
  if (depth_ == 0) return;
  gc_ = xcb_generate_id(connection_);
  // Without this every copy would send an event back that wakes the window's owner.
  const std::uint32_t noExposeEvents = 0;
  xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposeEvents);
}

TX11Pictures::~TX11Pictures() {
  for (const Picture& picture : pictures_) {
    if (picture.pixmap != 0) xcb_free_pixmap(connection_, picture.pixmap);
  }
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
}

void TX11Pictures::Put(int index, const QImage& image) {
  if (!Ok() || image.isNull()) return;
  if (static_cast<std::size_t>(index) >= pictures_.size()) pictures_.resize(index + 1);
  Picture& picture = pictures_[static_cast<std::size_t>(index)];
  if (picture.size != image.size()) {
    if (picture.pixmap != 0) xcb_free_pixmap(connection_, picture.pixmap);
    picture.pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, picture.pixmap, window_,
                      static_cast<std::uint16_t>(image.width()),
                      static_cast<std::uint16_t>(image.height()));
    picture.size = image.size();
  }
  PutRows(picture.pixmap, image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32));
}

// A request carries at most the server's maximum length: a large picture goes in bands of rows.
void TX11Pictures::PutRows(xcb_pixmap_t pixmap, const QImage& image) {
  const std::size_t room = std::size_t{xcb_get_maximum_request_length(connection_)} * 4 -
                           sizeof(xcb_put_image_request_t);
  const int rowsPerRequest =
      std::max(1, static_cast<int>(room / static_cast<std::size_t>(image.bytesPerLine())));
  for (int top = 0; top < image.height(); top += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, image.height() - top);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_,
                  static_cast<std::uint16_t>(image.width()), static_cast<std::uint16_t>(rows), 0,
                  static_cast<std::int16_t>(top), 0, depth_,
                  static_cast<std::uint32_t>(rows * image.bytesPerLine()),
                  image.constScanLine(top));
  }
}

void TX11Pictures::Show(int index, QPoint at) {
  const Picture& picture = pictures_[static_cast<std::size_t>(index)];
  xcb_copy_area(connection_, picture.pixmap, window_, gc_, 0, 0, static_cast<std::int16_t>(at.x()),
                static_cast<std::int16_t>(at.y()), static_cast<std::uint16_t>(picture.size.width()),
                static_cast<std::uint16_t>(picture.size.height()));
  xcb_flush(connection_);
}
