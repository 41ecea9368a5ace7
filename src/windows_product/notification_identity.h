// The notification identity of the program (its notification application id and the
// "tessavorin-reminder" URL protocol), registered and removed from the command line.
#pragma once

namespace tessavorin::windows_product {

// True on success.
bool register_notification_identity();
bool unregister_notification_identity();

}  // namespace tessavorin::windows_product
