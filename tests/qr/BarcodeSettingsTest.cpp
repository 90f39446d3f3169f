/*
 * Checks the settings reached through TBarcodeComponent::Params(): their defaults, the checks on
 * QR version and mask, and the limits Micro QR sets. It also checks which setters call the
 * component's OnUpdate handler. The setters shown notify only when the stored value changes, and
 * the nested GS1 and QRCode settings notify through the same component. Assign, angle normalising,
 * and the colour and option setters are checked the same way.
 */
#include <gtest/gtest.h>

#include "qr/BarcodeComponent.h"
#include "qr/EBarcodeException.h"

namespace qn {
namespace {

// A component that counts its change notifications.
struct TCountingComponent {
    TBarcodeComponent Barcode;
    int Updates = 0;
    TCountingComponent() {
        // The handler captures this, so each instance is used where it was built and counts only
        // its own Barcode's notifications.
        Barcode.OnUpdate = [this](TBarcodeComponent&) { ++Updates; };
    }
};

TEST(QRParams, StartWithTheComponentDefaults) {
    TBarcodeComponent barcode;
    const TBarcodeParams& params = barcode.Params();
    EXPECT_EQ(params.ECI(), -1);
    EXPECT_EQ(params.SegmentIndex(), 0);
    EXPECT_EQ(params.SegmentCount(), 1);
    EXPECT_EQ(params.Ratio(), TRatio::ra20);
    EXPECT_EQ(params.ZoomKoef(), 0);
    EXPECT_EQ(params.GS1().FNC1Type(), TFNC1Type::fnc1None);
    const TQRParams& qr = params.QRCode();
    EXPECT_EQ(qr.EccLevel(), TQrEccLevel::QrEccLevelM);
    EXPECT_EQ(qr.Mode(), TQrMode::QrAutomatic);
    EXPECT_FALSE(qr.MicroQR());
    EXPECT_EQ(qr.Version(), 0);
    EXPECT_EQ(qr.Mask(), 0);
    EXPECT_EQ(qr.Checksum(), 0);
    // The Used values are kept apart from the requested ones: the used level starts at L while the
    // requested level is M.
    EXPECT_EQ(qr.UsedVersion(), 0);
    EXPECT_EQ(qr.UsedMode(), TQrMode::QrAutomatic);
    EXPECT_EQ(qr.UsedECCLevel(), TQrEccLevel::QrEccLevelL);
    // The parameters point back at the component that owns them.
    EXPECT_EQ(params.BarcodeObject(), &barcode);
}

TEST(QRParams, IgnoresAVersionOutsideTheRangeWithoutNotifying) {
    TCountingComponent component;
    TQRParams& qr = component.Barcode.Params().QRCode();
    // Versions 41 and -1 are dropped silently, leaving 0 and sending no update. Version 40 is
    // taken once, and setting it again does not notify.
    qr.SetVersion(41);
    qr.SetVersion(-1);
    EXPECT_EQ(qr.Version(), 0);
    EXPECT_EQ(component.Updates, 0);
    qr.SetVersion(40);
    EXPECT_EQ(qr.Version(), 40);
    EXPECT_EQ(component.Updates, 1);
    qr.SetVersion(40);
    EXPECT_EQ(component.Updates, 1) << "the same version again is no change";
}

TEST(QRParams, RefusesAMaskOutsideItsSet) {
    TCountingComponent component;
    TQRParams& qr = component.Barcode.Params().QRCode();
    // Each bad mask throws the same text and leaves both the mask and the update count untouched.
    // Masks -1 and 7 are taken below, with one update each.
    for (int mask : {8, -2, 100}) {
        try {
            qr.SetMask(mask);
            ADD_FAILURE() << "mask " << mask << " was taken";
        } catch (const EBarcodeException& e) {
            EXPECT_STREQ(e.what(), "QR code bad mask value");
        }
    }
    EXPECT_EQ(qr.Mask(), 0);
    EXPECT_EQ(component.Updates, 0);
    qr.SetMask(-1);
    EXPECT_EQ(qr.Mask(), -1);
    qr.SetMask(7);
    EXPECT_EQ(qr.Mask(), 7);
    EXPECT_EQ(component.Updates, 2);
}

TEST(QRParams, MicroQRLimitsVersionAndMasks) {
    TBarcodeComponent barcode;
    TQRParams& qr = barcode.Params().QRCode();
    qr.SetVersion(10);
    // Turning Micro QR on cuts version 10 down to 4. After that, version 5 is ignored, mask 2 is
    // refused and mask 4 is taken.
    qr.SetMicroQR(true);
    EXPECT_EQ(qr.Version(), 4);
    qr.SetVersion(5);
    EXPECT_EQ(qr.Version(), 4);
    EXPECT_THROW(qr.SetMask(2), EBarcodeException);
    qr.SetMask(4);
    EXPECT_EQ(qr.Mask(), 4);
}

TEST(BarcodeParams, NotifiesOnlyRealChanges) {
    TCountingComponent component;
    TBarcodeParams& params = component.Barcode.Params();
    // Each of these repeats the current default, so none of them notifies.
    params.SetECI(-1);
    params.SetSegmentCount(1);
    params.SetRatio(TRatio::ra20);
    params.GS1().SetFNC1Type(TFNC1Type::fnc1None);
    EXPECT_EQ(component.Updates, 0);
    params.SetECI(26);
    params.SetSegmentCount(3);
    params.SetZoomKoef(2.5);
    params.GS1().SetFNC1Type(TFNC1Type::fnc1GS1);
    params.QRCode().SetEccLevel(TQrEccLevel::QrEccLevelH);
    EXPECT_EQ(component.Updates, 5);
}

TEST(BarcodeParams, AssignCopiesTheSymbolSettingsButNotZoomOrUsedValues) {
    TBarcodeComponent source;
    source.Params().SetECI(26);
    source.Params().SetSegmentIndex(2);
    source.Params().SetSegmentCount(3);
    source.Params().SetZoomKoef(2.5);
    source.Params().SetFileID("source");
    source.Params().GS1().SetFNC1Type(TFNC1Type::fnc1FirstPosition);
    source.Params().QRCode().SetVersion(7);
    source.Params().QRCode().SetMask(-1);
    // Records version 9 as used; UsedVersion 0 on the target shows that Assign does not carry it
    // over.
    source.Params().QRCode().SetUsedEncoding(9, TQrEccLevel::QrEccLevelH, false, TQrMode::QrBytes);

    TCountingComponent target;
    TBarcodeParams& params = target.Barcode.Params();
    params.SetZoomKoef(1.0);
    // Cleared after SetZoomKoef, so only Assign's notifications are counted; the check accepts one
    // or more.
    target.Updates = 0;
    params.Assign(source.Params());
    EXPECT_EQ(params.ECI(), 26);
    EXPECT_EQ(params.SegmentIndex(), 2);
    EXPECT_EQ(params.SegmentCount(), 3);
    // The target keeps its own zoom of 1.0 and an empty FileID rather than taking the source's.
    EXPECT_EQ(params.ZoomKoef(), 1.0);
    EXPECT_EQ(params.FileID(), "");
    EXPECT_EQ(params.GS1().FNC1Type(), TFNC1Type::fnc1FirstPosition);
    EXPECT_EQ(params.QRCode().Version(), 7);
    EXPECT_EQ(params.QRCode().Mask(), -1);
    EXPECT_EQ(params.QRCode().UsedVersion(), 0);
    EXPECT_GE(target.Updates, 1);
}

TEST(BarcodeComponent, StoresTheAngleAsAMultipleOf90WithinOneTurn) {
    // set, stored: cut toward zero, then within one turn keeping the sign
    const struct {
        // Traced: 450 cut to a multiple of 90 stays 450, and one turn less gives 90. -100 cuts
        // toward zero to -90, 89 gives 0, 360 becomes 0 and 270 stays.
        int set, stored;
    } cases[] = {{100, 90}, {450, 90}, {-90, -90}, {-100, -90}, {360, 0}, {270, 270}, {89, 0}};
    for (const auto& c : cases) {
        TBarcodeComponent barcode;
        barcode.SetAngle(c.set);
        EXPECT_EQ(barcode.Angle(), c.stored) << "Angle := " << c.set;
    }
}

TEST(BarcodeComponent, NotifiesChangedColoursAndOptions) {
    TCountingComponent component;
    // White background and black lines are the defaults, since setting them sends no update.
    component.Barcode.SetBackgroundColor(clWhite);
    component.Barcode.SetLinesColor(clBlack);
    EXPECT_EQ(component.Updates, 0);
    component.Barcode.SetLinesColor(clRed);
    component.Barcode.SetOptions({TBarcodeOption::boTransparent});
    EXPECT_EQ(component.Updates, 2);
    EXPECT_TRUE(component.Barcode.Options().Contains(TBarcodeOption::boTransparent));
    EXPECT_FALSE(component.Barcode.Options().Contains(TBarcodeOption::boFlipVertical));
}

} // namespace
} // namespace qn
