// File and printer channels, written into a scratch folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/channels.h"

namespace fs = std::filesystem;
using namespace nimbaris::platform;

namespace {

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("nimbaris-channels-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        saved_lpt1_ = printer_device("LPT1");
        saved_lpt2_ = printer_device("LPT2");
        set_printer_device("LPT1", path("lpt1"));
        set_printer_device("LPT2", path("lpt2"));
        // The printer devices are there; a channel never creates one.
        std::ofstream(path("lpt1"));
        std::ofstream(path("lpt2"));
    }
    void TearDown() override
    {
        set_printer_device("LPT1", saved_lpt1_);
        set_printer_device("LPT2", saved_lpt2_);
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string saved_lpt1_, saved_lpt2_;
};

// Collects the channel fault messages while a test runs.
class ChannelFaultTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        previous_ = set_channel_fault_sink([this](const std::string& m) { faults_.push_back(m); });
    }
    void TearDown() override
    {
        set_channel_fault_sink(std::move(previous_));
        ChannelTest::TearDown();
    }

    std::vector<std::string> faults_;
    ChannelFaultSink previous_;
};

}  // namespace

TEST_F(ChannelTest, FileRecordsAreWholeLinesAndReplaceTheOldFile)
{
    { std::ofstream(path("log.txt")) << "old contents that must go\n"; }
    FileChannel file;
    // Names come padded to their field width; the blanks are not part of the name.
    ASSERT_TRUE(file.open(path("log.txt") + "      "));
    EXPECT_TRUE(file.write_record(" first"));
    // Each record is flushed as it is written.
    EXPECT_EQ(contents(path("log.txt")), " first\n");
    EXPECT_TRUE(file.write_record("second"));
    file.close();
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(contents(path("log.txt")), " first\nsecond\n");
    EXPECT_FALSE(file.write_record("after close"));
}

TEST_F(ChannelTest, AppendKeepsTheFileAndEndsAnUnfinishedLastLine)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", " row\n"},
        {"old row\n", "old row\n row\n"},
        {"old row cut", "old row cut\n row\n"},  // the record starts a line of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        { std::ofstream(path("log.txt"), std::ios::binary) << c.before; }
        FileChannel file;
        ASSERT_TRUE(file.open(path("log.txt"), FileChannel::Append));
        EXPECT_TRUE(file.write_record(" row"));
        file.close();
        EXPECT_EQ(contents(path("log.txt")), c.after);
    }
    // A missing file is created.
    FileChannel file;
    ASSERT_TRUE(file.open(path("new.txt"), FileChannel::Append));
    EXPECT_TRUE(file.write_record(" row"));
    EXPECT_EQ(contents(path("new.txt")), " row\n");
}

TEST_F(ChannelTest, FileThatCannotBeOpened)
{
    FileChannel file;
    EXPECT_FALSE(file.open(path("no-such-folder/log.txt")));
    EXPECT_FALSE(file.open("    "));
    EXPECT_FALSE(file.open(dir_.string()));
    EXPECT_FALSE(file.is_open());
}

TEST_F(ChannelTest, FileExistsAnswersForFilesOnly)
{
    { std::ofstream(path("there")) << "x"; }
    EXPECT_TRUE(file_exists(path("there")));
    EXPECT_TRUE(file_exists(path("there") + "   "));
    EXPECT_FALSE(file_exists(path("missing")));
    EXPECT_FALSE(file_exists(dir_.string()));
    EXPECT_FALSE(file_exists(""));
}

TEST_F(ChannelTest, PrinterWritesCarriageControlAndEndsTheLastLineOnClose)
{
    PrinterChannel printer;
    ASSERT_TRUE(printer.open("LPT1"));
    EXPECT_EQ(printer.port(), "LPT1");
    printer.write_record(" header");
    printer.write_record(" row 1");
    EXPECT_EQ(contents(path("lpt1")), "header\nrow 1");
    printer.close();
    EXPECT_EQ(contents(path("lpt1")), "header\nrow 1\n");
    EXPECT_EQ(printer.port(), "");
}

TEST_F(ChannelTest, PrinterPortSwitching)
{
    PrinterChannel printer;
    ASSERT_TRUE(printer.open("LPT1"));
    printer.write_record(" one");
    ASSERT_TRUE(printer.open("LPT1"));  // the same port: nothing changes
    printer.write_record(" two");
    ASSERT_TRUE(printer.open("LPT2"));  // the other port: the first is closed
    printer.write_record(" three");
    EXPECT_EQ(contents(path("lpt1")), "one\ntwo\n");
    EXPECT_EQ(printer.port(), "LPT2");
    EXPECT_FALSE(printer.open("LPT3"));
    EXPECT_FALSE(printer.is_open());
    EXPECT_EQ(contents(path("lpt2")), "three\n");
}

TEST_F(ChannelTest, PrinterWhoseDeviceCannotBeOpened)
{
    // A device in a folder that is not there, and one missing from a folder
    // that is: neither is opened, and no file is made in its place.
    for (const std::string& device : {path("no-such-folder/lp0"), path("lp-missing")}) {
        set_printer_device("LPT1", device);
        PrinterChannel printer;
        EXPECT_FALSE(printer.open("LPT1")) << device;
        EXPECT_FALSE(printer.is_open());
        EXPECT_FALSE(printer.write_record(" lost"));
        EXPECT_FALSE(fs::exists(device)) << device;
    }
}

TEST_F(ChannelFaultTest, FullDiskIsReportedAtEveryRecordAndNothingIsHeldBack)
{
    FileChannel file;
    ASSERT_TRUE(file.open("/dev/full"));
    EXPECT_FALSE(file.write_record(" header"));
    EXPECT_FALSE(file.write_record(" row 1"));
    ASSERT_EQ(faults_.size(), 2u);
    EXPECT_EQ(faults_[0], "Could not write to the output file /dev/full: No space left on device.");
    // The channel stays open: the rows go on being tried, and a closed channel
    // has nothing left to flush or report.
    EXPECT_TRUE(file.is_open());
    file.close();
    EXPECT_EQ(faults_.size(), 2u);
}

TEST_F(ChannelFaultTest, FileRemovedWhileOpenIsCreatedAgainAndKeepsLaterRows)
{
    FileChannel file;
    ASSERT_TRUE(file.open(path("log.txt")));
    ASSERT_TRUE(file.write_record(" row 1"));
    fs::remove(path("log.txt"));
    EXPECT_TRUE(file.write_record(" row 2"));
    EXPECT_TRUE(file.write_record(" row 3"));
    ASSERT_EQ(faults_.size(), 1u);
    EXPECT_EQ(faults_[0], "The output file " + path("log.txt") +
                              " was removed while open; it has been created again.");
    EXPECT_EQ(contents(path("log.txt")), " row 2\n row 3\n");
}

TEST_F(ChannelFaultTest, FileRemovedWithItsFolderIsReported)
{
    fs::create_directories(path("sub"));
    FileChannel file;
    ASSERT_TRUE(file.open(path("sub/log.txt")));
    fs::remove_all(path("sub"));
    EXPECT_FALSE(file.write_record(" row"));
    ASSERT_EQ(faults_.size(), 1u);
    EXPECT_NE(faults_[0].find("was removed while open and cannot be created again"), std::string::npos)
        << faults_[0];
}

TEST_F(ChannelFaultTest, FifoWithoutReaderFailsAtOnceAndAGoneReaderIsAFaultNotASignal)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    FileChannel file;
    // Nobody reads the FIFO: the open must not wait for a reader.
    EXPECT_FALSE(file.open(path("fifo")));

    const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(file.open(path("fifo")));
    EXPECT_TRUE(file.write_record(" row 1"));
    ::close(reader);
    // Without care this write would end the test program with SIGPIPE.
    EXPECT_FALSE(file.write_record(" row 2"));
    ASSERT_EQ(faults_.size(), 1u);
    EXPECT_NE(faults_[0].find("Broken pipe"), std::string::npos) << faults_[0];
}

TEST_F(ChannelFaultTest, PrinterFaultNamesThePort)
{
    set_printer_device("LPT2", "/dev/full");
    PrinterChannel printer;
    ASSERT_TRUE(printer.open("LPT2"));
    EXPECT_FALSE(printer.write_record(" header"));
    ASSERT_EQ(faults_.size(), 1u);
    EXPECT_EQ(faults_[0], "Could not write to the printer on LPT2: No space left on device.");
}
