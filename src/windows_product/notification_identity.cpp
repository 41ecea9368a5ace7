#include "windows_product/notification_identity.h"

namespace tessavorin::windows_product {

// The identity's registry keys, URL protocol and shortcut come with the notification layer;
// until it exists both operations fail, so the command line reports exit code 1.
bool register_notification_identity() { return false; }
bool unregister_notification_identity() { return false; }

}  // namespace tessavorin::windows_product
