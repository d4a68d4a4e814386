#pragma once
// A memory DC drawing into a top-down 32-bit section whose pixels the test
// reads directly (header only: tests that use it link the GDI layer).
#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

struct Canvas {
    plat::HDC dc = 0;
    plat::HBITMAP bmp = 0;
    plat::HGDIOBJ old = 0;
    uint32_t* bits = nullptr;
    int w = 0, h = 0;

    Canvas(int width, int height, uint32_t fill = 0xFF123456) : w(width), h(height)
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biBitCount = 32;
        dc = plat::CreateCompatibleDC(0);
        void* p = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &p);
        bits = static_cast<uint32_t*>(p);
        old = plat::SelectObject(dc, bmp);
        fillAll(fill);
    }
    ~Canvas()
    {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void fillAll(uint32_t v)
    {
        for (int i = 0; i < w * h; ++i)
            bits[i] = v;
    }
    uint32_t& px(int x, int y) { return bits[y * w + x]; }
    uint32_t px(int x, int y) const { return bits[y * w + x]; }
    // One character per pixel: '#' where the pixel equals `on`, '.' elsewhere.
    std::string mask(uint32_t on) const
    {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                s += bits[y * w + x] == on ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};
