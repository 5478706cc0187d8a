#include "result_string.h"

#include <cstdint>
#include <utility>

#include "host_napi.h"

namespace draftcore {
namespace {

using Lease = ResultBuffers::Lease;

std::size_t capacity_bytes(const DocumentText& text) {
  return text.ascii_room.capacity() + text.utf16_room.capacity() * sizeof(char16_t);
}

// Called by the host when the string dies, or at once when it copied the
// text after all. Without an environment (it has ended) nothing is reported.
void release(napi_env env, void* /*data*/, void* hint) {
  auto* lease = static_cast<Lease*>(hint);
  if (env != nullptr && lease->reported != 0) {
    std::int64_t total = 0;
    node_api().napi_adjust_external_memory(env, -lease->reported, &total);
  }
  ResultBuffers::end_lease(lease);
}

napi_status copy_string(napi_env env, const DocumentText& text, napi_value* result) {
  const NodeApi& napi = node_api();
  if (text.wide) return napi.napi_create_string_utf16(env, text.utf16_room.data(), text.size, result);
  return napi.napi_create_string_latin1(env, text.ascii_room.data(), text.size, result);
}

// Makes the string over the lease's buffer. On success the host owns the
// lease (and has released it already if it copied the text after all); on
// failure nothing is reported and the lease is still the caller's.
napi_status external_string(napi_env env, Lease& lease, napi_value* result) {
  const NodeApi& napi = node_api();
  const auto bytes = static_cast<std::int64_t>(capacity_bytes(*lease.text));
  // Reported before the string exists, since a host that copies calls
  // `release` within the call, which takes the report back.
  std::int64_t total = 0;
  if (napi.napi_adjust_external_memory(env, bytes, &total) == napi_ok) lease.reported = bytes;

  DocumentText& buffer = *lease.text;
  bool copied = false;
  const napi_status status =
      buffer.wide ? napi.node_api_create_external_string_utf16(env, buffer.utf16_room.data(), buffer.size, release,
                                                               &lease, result, &copied)
                  : napi.node_api_create_external_string_latin1(env, buffer.ascii_room.data(), buffer.size, release,
                                                                &lease, result, &copied);
  if (status != napi_ok && lease.reported != 0) {
    napi.napi_adjust_external_memory(env, -lease.reported, &total);
    lease.reported = 0;
  }
  return status;
}

}  // namespace

ResultBuffers::~ResultBuffers() {
  for (Lease* lease : lent_) {
    lease->text.reset();
    lease->buffers = nullptr;
  }
}

std::unique_ptr<DocumentText> ResultBuffers::take() {
  if (free_.empty()) {
    // With room to spare: the writer asks for room for a number's longest
    // text, and drafts differ a little from call to call.
    const std::size_t room = last_size_ + last_size_ / 16 + 4096;
    auto text = std::make_unique<DocumentText>();
    if (last_wide_) {
      text->utf16_room.reserve(room);
    } else {
      text->ascii_room.reserve(room);
    }
    return text;
  }
  std::unique_ptr<DocumentText> text = std::move(free_.back());
  free_.pop_back();
  kept_bytes_ -= capacity_bytes(*text);
  return text;
}

void ResultBuffers::note_result(const DocumentText& text) {
  last_wide_ = text.wide;
  last_size_ = text.size;
}

void ResultBuffers::give_back(std::unique_ptr<DocumentText> text) {
  const std::size_t bytes = capacity_bytes(*text);
  if (kept_bytes_ + bytes > kKeptBytes) return;
  kept_bytes_ += bytes;
  free_.push_back(std::move(text));
}

Lease* ResultBuffers::lend(std::unique_ptr<DocumentText>& text) {
  const std::size_t bytes = capacity_bytes(*text);
  if (lent_bytes_ + bytes > kLentBytes) return nullptr;
  auto lease = std::make_unique<Lease>(Lease{this, std::move(text)});
  lent_.insert(lease.get());
  lent_bytes_ += bytes;
  return lease.release();
}

std::unique_ptr<DocumentText> ResultBuffers::take_back(Lease* lent) {
  std::unique_ptr<Lease> lease(lent);
  lent_.erase(lent);
  lent_bytes_ -= capacity_bytes(*lease->text);
  return std::move(lease->text);
}

void ResultBuffers::end_lease(Lease* lease) {
  if (lease->buffers == nullptr) {
    delete lease;
    return;
  }
  ResultBuffers& buffers = *lease->buffers;
  buffers.give_back(buffers.take_back(lease));
}

napi_status create_result_string(napi_env env, ResultBuffers& buffers, std::unique_ptr<DocumentText> text,
                                 napi_value* result) {
  buffers.note_result(*text);
  if (node_api().has_external_strings()) {
    if (Lease* lease = buffers.lend(text)) {
      if (external_string(env, *lease, result) == napi_ok) return napi_ok;
      text = buffers.take_back(lease);  // copied below, as the host may still manage that
    }
  }
  const napi_status status = copy_string(env, *text, result);
  buffers.give_back(std::move(text));
  return status;
}

}  // namespace draftcore
