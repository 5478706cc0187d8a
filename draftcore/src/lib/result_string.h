// Handing a result text to V8 without copying it: the string is made over
// the addon's own buffer, which comes back for the next call once V8 has
// collected the string.
#pragma once

#include <node_api.h>

#include <memory>
#include <vector>

#include "evaluation/write_document.h"

namespace draftcore {

// The result buffers of one Node.js environment (the main thread or a
// worker), used only on that environment's thread. Freed buffers are kept up
// to kKeptBytes, so that steady calls write into memory that is already
// mapped: a buffer fresh from the system costs the writer more than the
// whole evaluation. V8 collects a loop's strings once the external memory
// reported (each buffer's whole capacity) has grown by 64 MiB, and a few more
// calls run while it marks: the bound keeps what one collection frees.
class ResultBuffers {
 public:
  // A buffer for the next result: a kept one when there is one, else a new
  // one with room for a result as long as the last one handed over. Grown
  // while writing, a new buffer was copied and cleared at every doubling,
  // into fresh pages each time, and ended up to twice the size it needed.
  std::unique_ptr<DocumentText> take();
  // Notes the length of a result handed over.
  void note_result(const DocumentText& text);
  // Keeps `text` for reuse, or frees it when enough are kept.
  void give_back(std::unique_ptr<DocumentText> text);

 private:
  static constexpr std::size_t kKeptBytes = std::size_t{80} << 20;
  std::vector<std::unique_ptr<DocumentText>> free_;
  std::size_t kept_bytes_ = 0;
  std::size_t last_size_ = 0;  // in code units
  bool last_wide_ = false;
};

// Makes the JavaScript string of `text`. Where the host has external strings,
// V8 keeps the buffer, reports its size as external memory (so that the
// collector sees what it holds) and returns it to `buffers` when the string
// dies, even after the environment has ended. Elsewhere the text is copied
// and the buffer returned at once.
napi_status create_result_string(napi_env env, const std::shared_ptr<ResultBuffers>& buffers,
                                 std::unique_ptr<DocumentText> text, napi_value* result);

}  // namespace draftcore
