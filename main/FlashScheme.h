// The Flash page's private URL scheme must be known to the web engine before the
// application object exists; both program entries (Vistrel and the test main) call this.
#pragma once

void RegisterShockwaveScheme();
