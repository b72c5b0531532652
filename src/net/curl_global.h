#pragma once

namespace mirabo::net {

// Initialises the transfer library once per process, before first use.
void ensureCurlGlobalInit();

}  // namespace mirabo::net
