// An image whose picture is drawn only when it is first needed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Forms.h"
#include "platform/ScriptedUser.h"

using namespace platform;

namespace {

// Checks that TImage puts off the drawing callback given to SetPictureLater until something needs
// the picture, then runs it exactly once. A form hosts the image, and each case triggers the need
// differently: through the image's own methods or by showing the form. Counters captured by the
// callbacks record whether and when they ran.
struct TestForm : TForm {
    TestForm() : TForm("TestForm") {}
};

TEST(Image, APictureLaterIsDrawnOnceWhenFirstReadOrShown) {
    ScriptedUser user;
    struct Case {
        const char* what;
        bool shownBefore;  // the window is shown before the picture is set
        std::function<void(TForm&, TImage&)> need;
    };
    const std::vector<Case> cases = {
        {"read", false, [](TForm&, TImage& image) { (void)image.Picture(); }},
        {"edited", false, [](TForm&, TImage& image) { (void)image.EditPicture(); }},
        {"asked for", false, [](TForm&, TImage& image) { image.DrawPendingPicture(); }},
        {"painted", false, [](TForm&, TImage& image) { (void)image.Painted(); }},
        {"shown", false, [](TForm& form, TImage&) { form.Show(); }},
        {"already shown", true, [](TForm&, TImage&) {}},
    };
    for (const Case& c : cases) {
        TestForm form;
        auto* image = new TImage(&form, "Image1");
        image->SetAutoSize(true);
        if (c.shownBefore) form.Show();
        int draws = 0;
        image->SetPictureLater(7, 5, [&draws] {
            ++draws;
            TBitmap picture(7, 5);
            picture.Fill(0x123456);
            return picture;
        });
        // Laid out at once as the drawn picture will be.
        EXPECT_EQ(image->Width(), 7) << c.what;
        EXPECT_EQ(image->Height(), 5) << c.what;
        // On a window already shown the picture is needed at once, so the callback has run before
        // SetPictureLater returns; otherwise it still waits.
        EXPECT_EQ(draws, c.shownBefore ? 1 : 0) << c.what;
        c.need(form, *image);
        EXPECT_EQ(draws, 1) << c.what;
        // Showing the form and reading the picture again must reuse the first result.
        form.Show();
        // (6, 4) is the last pixel of the 7 x 5 picture.
        EXPECT_EQ(image->Picture().Pixel(6, 4), 0x123456u) << c.what;
        EXPECT_EQ(draws, 1) << c.what;
        EXPECT_EQ(image->Width(), 7) << c.what;
    }
}

TEST(Image, SetPictureDropsAPictureNotYetDrawn) {
    ScriptedUser user;
    TestForm form;
    auto* image = new TImage(&form, "Image1");
    image->SetAutoSize(true);
    bool drawn = false;
    image->SetPictureLater(7, 5, [&drawn] {
        drawn = true;
        return TBitmap(7, 5);
    });
    image->SetPicture(TBitmap(3, 2));
    // Showing would run a callback still pending, so drawn staying false proves SetPicture
    // discarded it.
    form.Show();
    EXPECT_EQ(image->Picture().Width(), 3);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_FALSE(drawn);
}

}  // namespace
