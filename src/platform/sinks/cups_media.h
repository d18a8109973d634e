#pragma once
// Choosing the media a job of pages of one size asks for: the queue's own media of that size
// (a queue made from a PPD lists each of its page sizes under a self-describing IPP name such as
// custom_54.02x69.85mm_54.02x69.85mm, which the scheduler turns back into the PPD's size for
// the driver), else a custom size of the page's.
#include <optional>
#include <string>
#include <vector>

namespace tagmora {

struct MediaSize {
  double widthPt = 0, heightPt = 0;
};

// The size a self-describing media name tells (class_name_WxHin or _WxHmm, each dimension digits
// with at most one point among them, as IPP writes it); nothing for a name that tells none, that
// writes its numbers otherwise (54.02e0, +54, 0x36, .5) or a range (custom_min_..., custom_max_...).
std::optional<MediaSize> SizeOfMediaName(const std::string& name);

// The first of `supported` whose size is the page's, within a point either way; empty for none.
std::string MediaOfSize(const std::vector<std::string>& supported, const MediaSize& page);

// A custom media of the page's size, named after `what` ("custom_brother-62_62.09x100.54mm").
std::string CustomMedia(const std::string& what, const MediaSize& page);

}  // namespace tagmora
