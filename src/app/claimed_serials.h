// Serial numbers claimed in the production record: one product's number goes to one chip on
// the whole line. The counter (SNEdit) never falls to a number already claimed for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "seams/serial_claims.h"
#include "session/session.h"

namespace nx::app {

// The box's product, or the default named after the data: the data file's name (the chip's
// when the data came from no file) and the serial number's address, "image.bin@0x0000FFF0".
std::string ProductName(const session::Session& s);
std::string DefaultProduct(const session::Session& s);

// Claims are made: a record to claim in, and serial numbers on.
bool ClaimsOn(const session::Session& s);

// Once for each product: the highest number claimed for it is logged, and a counter at or
// below it goes one step past it (with a line saying so). False when no number past it is
// left below 0xFFFFFFFF: the counter stays, and with `starting` a box refuses the run too.
bool FollowClaimedCounter(session::Session& s, bool starting = false);

// The highest claim for the product when the counter is at or below it (nothing moved).
// Marks the product as checked, so that no later check moves the counter silently.
std::optional<seams::ClaimHolder> CounterAtOrBelowClaimed(session::Session& s);

// A number refused because it was claimed already, told once the counter has moved.
struct TakenClaim {
  int Channel = 0;
  std::string Product;
  seams::ClaimHolder Holder;
};
using TakenClaims = std::vector<TakenClaim>;

// Channel n's chip takes `number`: claimed, or refused. A database that cannot be asked is
// told at once; a number claimed already goes into `taken`.
bool ClaimChipNumber(session::Session& s, int n, uint32_t number, TakenClaims& taken);

// After numbers up to `last` were claimed, the counter goes one step past it.
void CounterPast(session::Session& s, uint32_t last);

// Each refusal: the counter goes past every number claimed for the product, then the log
// and a box name the number, where it went and the counter it now stands at.
void TellTaken(session::Session& s, const TakenClaims& taken);

// The numbers the units will give their chips on their own: with a count limit the whole
// range of each unit, without one its first number (and a warning). A unit whose numbers
// cannot be claimed leaves `starting`. The counter stays until the units have their blocks,
// which carry it: AfterDownloadClaims then moves it past the claims and tells the refusals.
struct DownloadClaims {
  std::optional<uint32_t> Last;  // the highest number claimed
  TakenClaims Taken;
};
DownloadClaims ClaimDownload(session::Session& s, std::array<bool, session::kChannels>& starting);
void AfterDownloadClaims(session::Session& s, const DownloadClaims& claims);

// The counter typed by the operator: at or below the highest claimed it is refused, the
// box goes one step past that number, and a box says why.
void SNEditExit(session::Session& s);

// Loads a project as File > Load does; its counter then never stays at or below a number
// claimed for its product: it goes one step past, and the log says so.
void LoadProjectKeepingClaims(session::Session& s);

// A new product: its own claimed numbers rule the counter.
void ProductEditChange(session::Session& s);

}  // namespace nx::app
