#pragma once
// libcurl's global set-up, made once for the whole program before the
// first handle (HTTP and SMTP alike).

#include <curl/curl.h>

namespace plat {

inline void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace plat
