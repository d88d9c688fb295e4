// The order the search gives the ports: a unit named in the by-id folder keeps its channel
// however the system lists its port; the others follow by path, then the command line's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qt/port_facts.h"
#include "support/temp_dir.h"

namespace nxtest {
namespace {

namespace fs = std::filesystem;
using nx::qt::FoundPort;

// One listing and the channel order it must give. The test builds `found` and `by_id` as real
// files and links, runs the search's ordering over them, and compares the result with `order` and
// `serials`, which run in parallel: entry i of both describes channel i.
struct OrderCase {
  const char* what;
  std::vector<FoundPort> found;    // paths relative to the test's folder of devices
  std::vector<std::string> by_id;  // "name=device" links in the by-id folder
  std::vector<std::string> order;  // paths in channel order
  std::vector<std::string> serials;
};

class PortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PortOrder, PutsNamedUnitsFirstByNameThenPathsThenTheCommandLine) {
  const OrderCase& c = GetParam();
  TempDir dir;
  const std::string dev = dir.path() + "/dev";
  const std::string by_id = dir.path() + "/by-id";
  fs::create_directory(dev);
  fs::create_directory(by_id);
  std::vector<FoundPort> found;
  // Taken by value, since the case is const and shared while the path is rewritten to point into
  // this run's folder.
  for (FoundPort f : c.found) {
    // Writing a byte creates the file a by-id link can point at. A device named only in `by_id`
    // gets no file, so its link dangles, as for the missing named unit.
    std::ofstream(dev + "/" + f.Path).put('\0');
    f.Path = dev + "/" + f.Path;
    found.push_back(f);
  }
  for (const std::string& link : c.by_id) {
    // "usb-NX_B-if00=ttyUSB0" splits into the link's name before the '=' and its device after it;
    // an entry must hold a '='.
    const auto eq = link.find('=');
    fs::create_symlink(dev + "/" + link.substr(eq + 1), by_id + "/" + link.substr(0, eq));
  }
  const auto ports = nx::qt::ChannelOrder(found, nx::qt::ByIdNames(by_id));
  std::vector<std::string> order;
  std::vector<std::string> serials;
  for (const auto& p : ports) {
    // The temporary folder differs on each run, so only the last part of the path is compared.
    order.push_back(fs::path(p.Path).filename().string());
    serials.push_back(p.Serial);
  }
  EXPECT_EQ(order, c.order);
  // A port's own serial wins, then its by-id name, and with neither it stays empty.
  EXPECT_EQ(serials, c.serials);
}

// The first two cases differ only in the listing and expect the same result. By number ttyUSB2
// precedes ttyUSB10, which a comparison as text would reverse; pts9, pts10, pts1 stay as given,
// because command-line ports are not sorted.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortOrder,
    ::testing::Values(
        OrderCase{"by-id names decide, not the listing",
                  {{"ttyUSB0", "", false}, {"ttyUSB1", "", false}},
                  {"usb-NX_B-if00=ttyUSB0", "usb-NX_A-if00=ttyUSB1"},
                  {"ttyUSB1", "ttyUSB0"},
                  {"usb-NX_A-if00", "usb-NX_B-if00"}},
        OrderCase{"the same units listed the other way round",
                  {{"ttyUSB1", "", false}, {"ttyUSB0", "", false}},
                  {"usb-NX_B-if00=ttyUSB0", "usb-NX_A-if00=ttyUSB1"},
                  {"ttyUSB1", "ttyUSB0"},
                  {"usb-NX_A-if00", "usb-NX_B-if00"}},
        OrderCase{"the system's USB serial is shown before the by-id name",
                  {{"ttyACM0", "A0001", false}},
                  {"usb-NX_A0001-if00=ttyACM0"},
                  {"ttyACM0"},
                  {"A0001"}},
        OrderCase{"unnamed ports by path, numbers as numbers",
                  {{"ttyUSB10", "", false}, {"ttyUSB2", "", false}, {"ttyACM0", "", false}},
                  {},
                  {"ttyACM0", "ttyUSB2", "ttyUSB10"},
                  {"", "", ""}},
        OrderCase{"named units before unnamed ones",
                  {{"ttyUSB0", "", false}, {"ttyUSB1", "", false}},
                  {"usb-NX_Z-if00=ttyUSB1"},
                  {"ttyUSB1", "ttyUSB0"},
                  {"usb-NX_Z-if00", ""}},
        OrderCase{"a missing named unit leaves no gap",
                  {{"ttyUSB1", "", false}},
                  {"usb-NX_A-if00=ttyUSB0", "usb-NX_B-if00=ttyUSB1"},
                  {"ttyUSB1"},
                  {"usb-NX_B-if00"}},
        OrderCase{
            "command-line ports keep their order, after the USB ones",
            {{"pts9", "", true}, {"ttyUSB0", "", false}, {"pts10", "", true}, {"pts1", "", true}},
            {},
            {"ttyUSB0", "pts9", "pts10", "pts1"},
            {"", "", "", ""}},
        OrderCase{"a command-line port with a by-id name goes by that name",
                  {{"pts9", "", true}, {"pts1", "", true}},
                  {"usb-NX_A-if00=pts1"},
                  {"pts1", "pts9"},
                  {"usb-NX_A-if00", ""}}),
    [](const auto& test) {
      // GoogleTest accepts only letters, digits and underscores here and needs distinct names, so
      // two cases must not differ in punctuation alone.
      std::string name = test.param.what;
      for (char& ch : name) {
        // The cast keeps a negative char out of isalnum, where it is undefined.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace nxtest
