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
// mapped: V8 frees a loop's strings at each collection, 30 to 40 results of
// 2 MB at 125 heroes, and a buffer fresh from the system costs the writer
// more than the whole evaluation.
class ResultBuffers {
 public:
  // A buffer for the next result: a kept one when there is one.
  std::unique_ptr<DocumentText> take();
  // Keeps `text` for reuse, or frees it when enough are kept.
  void give_back(std::unique_ptr<DocumentText> text);

 private:
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
  std::vector<std::unique_ptr<DocumentText>> free_;
  std::size_t kept_bytes_ = 0;
};

// Makes the JavaScript string of `text`. Where the host has external strings,
// V8 keeps the buffer, reports its size as external memory (so that the
// collector sees what it holds) and returns it to `buffers` when the string
// dies, even after the environment has ended. Elsewhere the text is copied
// and the buffer returned at once.
napi_status create_result_string(napi_env env, const std::shared_ptr<ResultBuffers>& buffers,
                                 std::unique_ptr<DocumentText> text, napi_value* result);

}  // namespace draftcore
