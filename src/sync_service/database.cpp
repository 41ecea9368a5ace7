/*
 * Parses integer columns and recycles connections: acquire() lends one in a Lease, whose
 * destructor puts it back into the pool.
 */
#include "sync_service/database.h"

#include <charconv>

namespace tessavorin::sync_service {

std::int64_t DbRow::integer(std::size_t index) const {
  const auto& column = columns_.at(index);
  if (!column) return 0;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(column->data(), column->data() + column->size(), value);
  if (error != std::errc() || end != column->data() + column->size()) return 0;
  return value;
}

Database::Lease::~Lease() {
  // A moved-from lease has no connection left to return, and a broken connection is destroyed with
  // the lease instead.
  if (!connection_ || !owner_ || !connection_->usable()) return;
  std::lock_guard lock(owner_->mutex_);
  owner_->idle_.push_back(std::move(connection_));
}

DbResult<Database::Lease> Database::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // The lock is released by now, so a slow connect does not block other threads.
  auto connection = factory_();
  if (!connection) return base::unexpected(connection.error());
  return Lease(*this, std::move(*connection));
}

}  // namespace tessavorin::sync_service
