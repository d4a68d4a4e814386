#pragma once
// giflib's reading function over a byte vector, for the GIF benchmarks' peer.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace bench {

struct GifSource {
    const std::vector<uint8_t>* data;
    size_t pos;
};

inline int readGifSource(GifFileType* f, GifByteType* out, int n)
{
    auto* s = static_cast<GifSource*>(f->UserData);
    const size_t take = std::min(size_t(n), s->data->size() - s->pos);
    std::memcpy(out, s->data->data() + s->pos, take);
    s->pos += take;
    return int(take);
}

} // namespace bench
