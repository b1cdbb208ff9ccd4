#include "palvo/core/device_config.h"

#include <gtest/gtest.h>

namespace palvo::device {
namespace {

TEST(DeviceConfig, ReadsWhatItWritesAndDefaultsTheRest) {
  DeviceConfig c;
  c.branch_id = "b1";
  c.printer_port = 9100;
  c.printer_paper_dots = 576;
  c.hide_receipt_stub = true;
  std::string text = to_json(c);
  EXPECT_EQ(text,
            R"({"branch_id":"b1","branch_name":null,"station_id":null,"printer_host":null,"printer_port":9100,)"
            R"("printer_brand":null,"printer_transport":null,"printer_bt_address":null,"printer_bt_name":null,)"
            R"("printer_paper_dots":576,"reconfiguring":false,"lan_hub":null,"scan_camera":null,)"
            R"("hide_receipt_stub":true,"hide_receipt_get_palvo":false})");
  EXPECT_EQ(from_json(text), c);
  EXPECT_EQ(from_json("{}"), DeviceConfig{});
  EXPECT_EQ(from_json(R"(["b2"])")->branch_id, "b2");
}

TEST(DeviceConfig, RefusesWrongTypesAndTrailingText) {
  for (const char* bad : {R"({"printer_port":70000})", R"({"reconfiguring":"yes"})", R"({"branch_id":1})",
                          R"({"lan_hub":"a","lan_hub":"b"})", "{} x", "[]]", "not json"}) {
    EXPECT_FALSE(from_json(bad).has_value()) << bad;
  }
  EXPECT_TRUE(from_json("{}  \n").has_value());
}

TEST(DeviceConfig, PrinterOnlyKeepsPrinterAndReceiptSettings) {
  DeviceConfig c;
  c.branch_id = "b";
  c.branch_name = "n";
  c.station_id = "s";
  c.lan_hub = "hub";
  c.reconfiguring = true;
  c.printer_host = "10.0.0.5";
  c.scan_camera = "front";
  c.hide_receipt_get_palvo = true;
  DeviceConfig kept = printer_only(c);
  DeviceConfig expected;
  expected.printer_host = "10.0.0.5";
  expected.scan_camera = "front";
  expected.hide_receipt_get_palvo = true;
  EXPECT_EQ(kept, expected);
}

TEST(DeviceConfig, MarkerContentIsAnObjectOrAOneItemArray) {
  auto kept = kept_from_json(R"({"printer":{"printer_host":"h","branch_id":"b"},"other":1})");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->printer_host, "h");
  EXPECT_EQ(kept->branch_id, "b");
  EXPECT_TRUE(kept_from_json(R"([{"printer_host":"h"}])"));
  EXPECT_FALSE(kept_from_json("x"));
  EXPECT_FALSE(kept_from_json("{}"));
  EXPECT_FALSE(kept_from_json(R"({"printer":{},"printer":{}})"));
}

}  // namespace
}  // namespace palvo::device
