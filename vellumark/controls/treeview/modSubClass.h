#pragma once
// Any number of clients receive chosen messages of a window: the first
// attachment replaces the window's procedure with SubclassWindowProc, and
// every registration lives in the window's own properties (names of the
// window's handle H and a message M in decimal):
//   H          the id of the window's previous procedure
//   "C" H      the window's attachment count
//   H#M"C"     the number of clients of M (left at 0 when the last goes)
//   H#M#i      the id of the i-th client of M
// For each message the shared procedure calls the clients of that message
// in order, and the previous procedure as the clients' MsgResponse asks.
// Detaching a client that is not registered changes nothing.

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/win/Types.h"
#include "vellumark/controls/treeview/ISubclass.h"

namespace vellumark::modSubClass {

void AttachMessage(const std::shared_ptr<ISubclass>& client, plat::HWND hWnd, plat::UINT iMsg);
// Takes the client by pointer: a client detaches from its destructor.
void DetachMessage(const ISubclass* client, plat::HWND hWnd, plat::UINT iMsg);
plat::LRESULT SubclassWindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam);

// The message of the client call in progress (or last made), and a call of
// the previous procedure of that call's window.
plat::UINT CurrentMessage();
plat::LRESULT CallOldWindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam);

// The property names, as the registrations are stored.
QString WindowKey(plat::HWND hWnd);
QString CountKey(plat::HWND hWnd);
QString ClientCountKey(plat::HWND hWnd, plat::UINT iMsg);
QString ClientKey(plat::HWND hWnd, plat::UINT iMsg, int32_t position);

} // namespace vellumark::modSubClass
