# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# What the built files link and export, and that the console programs declare
# no DPI awareness. Needs no Wine.

echo "# the built files"
system_dlls='^(kernel32|user32|gdi32|shcore|msvcrt|advapi32|shell32|ole32|ws2_32|bcrypt|ntdll)\.dll$'
imports_only_system_dlls() {
  local dll bad=0
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | sed -nE 's/^\s*DLL Name: (.*)$/\1/p'); do
    [[ ${dll,,} =~ $system_dlls ]] || { echo "$1 imports $dll"; bad=1; }
  done
  return $bad
}
for file in draftcore.node pickscope.exe framespot.exe pickscope-hashes.exe pickscope-scan.exe; do
  check "$file imports only Windows system DLLs" imports_only_system_dlls "$dist/$file"
done
exports_only_module_registration() {
  local exports
  exports=$(x86_64-w64-mingw32-objdump -p "$dist/draftcore.node" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -nE 's/^\s*\[\s*[0-9]+\] (.*)$/\1/p')
  [[ $exports == napi_register_module_v1 ]] || { echo "exports: ${exports:-none}"; return 1; }
}
check "draftcore.node exports exactly napi_register_module_v1" exports_only_module_registration
# A manifest entry would make Windows scale the coordinates the measurement reads.
declares_no_dpi_awareness() { ! grep -aq '<dpiAware' "$1" || { echo "$1 has a dpiAware manifest entry"; return 1; }; }
check "pickscope.exe declares no DPI awareness" declares_no_dpi_awareness "$dist/pickscope.exe"
check "framespot.exe declares no DPI awareness" declares_no_dpi_awareness "$dist/framespot.exe"
