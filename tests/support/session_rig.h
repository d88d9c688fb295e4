// A session on seams of the caller's choosing: the harness of unit tests, benchmarks and
// fuzz targets alike. The session is large, so it lives on the heap.
#pragma once

#include <memory>

#include "session/session.h"

namespace nxtest {

template <class UiT, class PlatformT, class PortT>
struct SessionRig {
  UiT ui;
  PlatformT platform;
  PortT port1, port2;
  std::unique_ptr<nx::session::Session> session =
      std::make_unique<nx::session::Session>(ui, platform, port1, port2);
  nx::session::Session& s = *session;
};

}  // namespace nxtest
