/*
 * Releases both of the session's channels, the catalogue file before the output channel.
 */
#include "app/session.h"

namespace tovak {

void closeAllChannels(Session& session) {
  session.catalogueFile.close();
  session.channel.close();
}

}  // namespace tovak
