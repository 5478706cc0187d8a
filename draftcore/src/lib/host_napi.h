// Binding the addon's Node-API calls to the host process.
#pragma once

namespace draftcore {

// Makes the Node-API functions callable; false when the host lacks one. On
// Windows they are looked up in the host executable (node.exe or an Electron
// host) once; elsewhere the dynamic loader has bound them already.
bool bind_host_napi();

}  // namespace draftcore
