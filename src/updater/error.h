// The one error value of the updater's operations: what went wrong, as a kind the caller can
// branch on, and a short English text for the page. Texts never carry addresses or key
// material.
#pragma once

#include <string>

namespace tessavorin::updater {

enum class ErrorKind {
  InsecureUrl,     // an endpoint or download address that is not https
  Network,         // connection, TLS or transfer failure
  TimedOut,        // the operation's time-out ran out
  HttpStatus,      // the server answered with a status the operation does not accept
  TooLarge,        // the answer exceeds its size limit
  BadManifest,     // the manifest is not what the updater accepts
  BadPublicKey,    // the configured public key cannot be read
  BadSignature,    // the signature is malformed or does not verify
  Io,              // local file or directory failure
  Cancelled,       // the caller gave the operation up
  Launch,          // the installer could not be started
};

struct Error {
  ErrorKind kind;
  std::string message;
};

}  // namespace tessavorin::updater
