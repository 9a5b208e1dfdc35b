#pragma once

#include "devices/gzeventu.h"

// The window given to the GiroZ library, which posts its passages there from any thread: on
// Windows a message-only window of the user-interface thread, elsewhere a small struct whose
// post function queues the message. Both hand each message to GiroZPost.
gzevent_window* GiroZRelayWindow();
