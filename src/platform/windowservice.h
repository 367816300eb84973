#pragma once
// Message boxes, dialogs, the desktop, colours and printing serve windows.
// The platform's plain parts, the data layer and the business rules take
// values and return results; they never show anything, so these headers
// refuse to compile there.
#if defined(KELN_LAYER_PLATFORM) || defined(KELN_LAYER_DB) || defined(KELN_LAYER_RULES)
#error "a window service used below the window layer"
#endif
