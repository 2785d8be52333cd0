#include "rewards/payouts.h"

#include "game_flow/game_data.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

namespace {

// Room for a level's payouts from the start, so that a payout does not grow the ledger.
constexpr size_t kRoomForEntries = 64;

struct Ledger : WorldSystem {
  explicit Ledger(World&) {
    payouts.reserve(kRoomForEntries);
    spending.reserve(kRoomForEntries);
  }
  std::vector<PayoutEntry> payouts;
  std::vector<SpendingEntry> spending;
};

Ledger& ledger() { return World::Current().system<Ledger>(); }

}  // namespace

void Payouts::Pay(const std::string& source, long long amount, int multiplier) {
  GameData::SetCoins(GameData::SaturatingAdd(GameData::Coins(), amount * multiplier));
  ledger().payouts.push_back({Time::time(), source, amount, multiplier, GameData::Coins()});
}

void Payouts::Spend(const std::string& source, int price) {
  GameData::SetCoins(GameData::SaturatingAdd(GameData::Coins(), -static_cast<long long>(price)));
  ledger().spending.push_back({Time::time(), source, price, GameData::Coins()});
}

const std::vector<PayoutEntry>& Payouts::Entries() { return ledger().payouts; }
const std::vector<SpendingEntry>& Payouts::Spending() { return ledger().spending; }

}  // namespace game
