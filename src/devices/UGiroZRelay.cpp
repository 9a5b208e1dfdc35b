/*
 * Creates the relay on the first request and returns the same one on every later call. On Windows,
 * RelayProcedure passes GZEVENT_PASSAGE_MESSAGE on to GiroZPost and leaves every other message to
 * the system's default handling; elsewhere the struct points at GiroZPost directly.
 */
#include "devices/UGiroZRelay.h"

#include "devices/UGiroZ.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

namespace {

LRESULT CALLBACK RelayProcedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg != GZEVENT_PASSAGE_MESSAGE)
        return DefWindowProcW(window, msg, wparam, lparam);
    GiroZPost(nullptr, msg, wparam, lparam);
    return 0;
}

} // namespace

// Made on the user-interface thread, whose event loop dispatches the messages posted to it.
gzevent_window* GiroZRelayWindow()
{
    // Windows ties a window to the thread that creates it, so the first call decides which thread
    // receives the passages.
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &RelayProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KorvGiroZRelay";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    }();
    return window;
}

#else

gzevent_window* GiroZRelayWindow()
{
    static gzevent_window relay{&GiroZPost, nullptr};
    return &relay;
}

#endif
