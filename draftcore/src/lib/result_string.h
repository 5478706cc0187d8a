// Handing a result text to V8 without copying it: the string is made over
// the addon's own buffer, which comes back for the next call once V8 has
// collected the string.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "evaluation/write_document.h"

namespace draftcore {

// The result buffers of one Node.js environment (the main thread or a
// worker), used only on that environment's thread: the ones kept for reuse
// and the ones lent to strings of the host's that it has not released yet.
//
// Freed buffers are kept up to kKeptBytes, so that steady calls write into
// memory that is already mapped: a buffer fresh from the system costs the
// writer more than the whole evaluation. V8 collects a loop's strings once
// the external memory reported (each buffer's whole capacity) has grown by
// 64 MiB, and a few more calls run while it marks: the bound keeps what one
// collection frees.
//
// Lent buffers are bounded by kLentBytes: some hosts (Node.js 18, Bun, Deno)
// release no string while JavaScript runs on, so beyond it results are
// copied until strings are released.
class ResultBuffers {
 public:
  // A buffer lent to a string: the hint its finalizer hands back. It outlives
  // the environment when the host finalizes the string only afterwards.
  struct Lease {
    ResultBuffers* buffers;  // null once the environment has ended
    std::unique_ptr<DocumentText> text;
    std::int64_t reported = 0;  // bytes reported as external memory
  };

  static constexpr std::size_t kKeptBytes = std::size_t{80} << 20;
  static constexpr std::size_t kLentBytes = std::size_t{192} << 20;

  ResultBuffers() = default;
  ResultBuffers(const ResultBuffers&) = delete;
  ResultBuffers& operator=(const ResultBuffers&) = delete;
  // The environment has ended: frees every buffer, the lent ones too, since
  // a host may never finalize the strings of an environment that ended (Bun
  // does not); their leases stay for the finalizers that do come.
  ~ResultBuffers();

  // A buffer for the next result: a kept one when there is one, else a new
  // one with room for a result as long as the last one handed over. Grown
  // while writing, a new buffer was copied and cleared at every doubling,
  // into fresh pages each time, and ended up to twice the size it needed.
  std::unique_ptr<DocumentText> take();
  // Notes the length of a result handed over.
  void note_result(const DocumentText& text);
  // Keeps `text` for reuse, or frees it when enough are kept.
  void give_back(std::unique_ptr<DocumentText> text);

  // Lends `text` to a string about to be made over it, or hands it back
  // (null) when the lent buffers would pass kLentBytes.
  Lease* lend(std::unique_ptr<DocumentText>& text);
  // The lent buffer back, its lease freed.
  std::unique_ptr<DocumentText> take_back(Lease* lease);
  // The string over a lent buffer is gone: the buffer comes back (or, after
  // the environment ended, only the lease is freed).
  static void end_lease(Lease* lease);

 private:
  std::vector<std::unique_ptr<DocumentText>> free_;
  std::size_t kept_bytes_ = 0;
  std::unordered_set<Lease*> lent_;
  std::size_t lent_bytes_ = 0;
  std::size_t last_size_ = 0;  // in code units
  bool last_wide_ = false;
};

// Makes the JavaScript string of `text`. Where the host has external strings
// and the lent buffers leave room, V8 keeps the buffer, reports its size as
// external memory (so that the collector sees what it holds) and returns it
// to `buffers` when the string dies, even after the environment has ended.
// Otherwise the text is copied and the buffer returned at once.
napi_status create_result_string(napi_env env, ResultBuffers& buffers, std::unique_ptr<DocumentText> text,
                                 napi_value* result);

}  // namespace draftcore
