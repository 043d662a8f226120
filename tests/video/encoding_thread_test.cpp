// The video library on its own: the encoder's choices and errors, and the
// encoding thread's queue (what it keeps, drops and waits for), read back
// with FFmpeg's demuxer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "video/encoding_thread.h"
#include "video/video_encoder.h"
#include "video/video_probe.h"
#include "store/file_size_limit.h"

namespace qv::video {
namespace {

namespace fs = std::filesystem;

class VideoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("qv_video_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

QImage Picture(int width, int height, int shade) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(shade, 255 - shade, 128));
    return picture;
}

TEST(EncoderChoices, FollowTheExtensionInAnyCase) {
    EXPECT_EQ(EncoderChoices("a.MP4"), (std::vector<std::string>{"libx264", "libopenh264", "mpeg4"}));
    EXPECT_EQ(EncoderChoices("a.webm"), (std::vector<std::string>{"libvpx-vp9", "libvpx"}));
    EXPECT_EQ(EncoderChoices("a.Mkv").front(), "libx264");
    EXPECT_TRUE(EncoderChoices("a.avi").empty());
    EXPECT_TRUE(EncoderChoices("mp4").empty());
}

TEST_F(VideoFolder, FilesThatCannotBeMadeAreVideoErrorsNamingThem) {
    struct Case {
        std::string Path;
        std::string Says;
    };
    std::ofstream(Path("plain")) << "a file, not a folder";
    const Case cases[] = {
        {Path("v.avi"), ": no video encoder for this kind of file is installed"},
        {Path("plain/v.mp4"), ": cannot be written: "},
    };
    for (const Case& c : cases) {
        try {
            VideoEncoder encoder(c.Path, 16, 16, 25);
            ADD_FAILURE() << c.Path << " was opened";
        } catch (const VideoError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Path + c.Says, 0), 0u) << e.what();
        }
    }
}

TEST_F(VideoFolder, ThreadEncodesEveryQueuedPictureAndWritesTheIndex) {
    const std::string path = Path("all.mp4");
    EncodingThread thread(std::make_unique<VideoEncoder>(path, 31, 20, 12));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(thread.OfferWaiting(Picture(31, 20, i * 5)));
    const EncodingResult result = thread.Finish();
    EXPECT_FALSE(result.Failed()) << result.Error;
    EXPECT_EQ(result.Frames, 40);
    EXPECT_EQ(result.Dropped, 0);
    const test::VideoFacts facts = test::Probe(path);
    EXPECT_EQ(facts.Frames, 40);
    EXPECT_EQ(facts.Width, 32);  // padded to even
    EXPECT_EQ(facts.Height, 20);
    EXPECT_EQ(facts.Rate.num, 12 * facts.Rate.den);
    // offers after the end go nowhere, and the end can be asked again
    EXPECT_FALSE(thread.Offer(Picture(31, 20, 0)));
    EXPECT_FALSE(thread.OfferWaiting(Picture(31, 20, 0)));
    EXPECT_EQ(thread.Finish().Frames, 40);
}

// A burst far quicker than any encoder: what the queue cannot hold is
// dropped and counted, never waited for, and the rest is all in the file.
TEST_F(VideoFolder, FullQueueDropsAndCountsWithoutWaiting) {
    const std::string path = Path("burst.mp4");
    EncodingThread thread(std::make_unique<VideoEncoder>(path, 640, 480, 25));
    int64_t kept = 0, offered = 0;
    const QImage picture = Picture(640, 480, 90);
    for (; offered < 200; ++offered) kept += thread.Offer(picture) ? 1 : 0;
    const EncodingResult result = thread.Finish();
    ASSERT_FALSE(result.Failed()) << result.Error;
    EXPECT_GE(kept, int64_t(EncodingThread::Capacity));
    EXPECT_EQ(kept, thread.Queued());
    EXPECT_EQ(result.Frames, kept);
    EXPECT_EQ(result.Dropped, offered - kept);
    EXPECT_EQ(test::Probe(path).Frames, kept);
}

// /dev/full fails every write, as a full disk does: the header cannot be
// written, and the error names the file.
TEST_F(VideoFolder, FullDiskRefusesTheVideoAtTheStart) {
    const std::string path = Path("full.mp4");
    fs::create_symlink("/dev/full", path);
    try {
        VideoEncoder encoder(path, 320, 240, 25);
        ADD_FAILURE() << "the header went to a full disk";
    } catch (const VideoError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
}


// A disk that fills up during the video: the failure names the file, and
// a producer waiting on the full queue is let go instead of waiting for
// ever.
TEST_F(VideoFolder, DiskFillingUpFailsTheVideoAndLetsWaitingProducersGo) {
    const std::string path = Path("filling.mp4");
    EncodingThread thread(std::make_unique<VideoEncoder>(path, 320, 240, 25));
    EncodingResult result;
    {
        const qv::test::FileSizeLimit limit(256 * 1024);
        // noise does not compress: each frame adds tens of kilobytes
        QImage noise(320, 240, QImage::Format_RGB32);
        uint32_t state = 7;
        int offered = 0;
        for (; offered < 2000; ++offered) {
            for (int y = 0; y < noise.height(); ++y) {
                auto* line = reinterpret_cast<uint32_t*>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x) line[x] = (state = state * 1664525u + 1013904223u);
            }
            if (!thread.OfferWaiting(noise)) break;
        }
        EXPECT_LT(offered, 2000);
        result = thread.Finish();
    }
    ASSERT_TRUE(result.Failed());
    EXPECT_EQ(result.Error.rfind(path + ": ", 0), 0u) << result.Error;
    EXPECT_TRUE(thread.Failed());
}

}  // namespace
}  // namespace qv::video
