// A wallet-sized QR code (a 52-character private key at level M): encoding and
// the module matrix, ours beside libqrencode's QRcode_encodeString8bit. The
// wallet page uses mask 0; libqrencode always chooses its mask by penalty, so
// the automatic-mask pair is the like-for-like comparison.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include "qr/BarcodeComponent.h"
#include "qr/ModuleMatrix.h"
#include "qr/QRCode.h"

namespace {

constexpr char16_t PrivateKey[] = u"KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn";
constexpr char PrivateKey8bit[] = "KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn";

void RunOurs(benchmark::State& state, int mask) {
    qn::TBarcodeComponent barcode;
    barcode.Params().QRCode().SetMask(mask);
    qn::TModuleMatrix matrix;
    for (auto _ : state) {
        qn::TQRCode encoder(barcode.Params());
        if (!encoder.Encode(PrivateKey))
            state.SkipWithError("encoding failed");
        encoder.CreateMatrix(matrix);
        benchmark::DoNotOptimize(matrix.GetPoint2D(0, 0));
    }
}

void BM_QrPrivateKeyMask0_ours(benchmark::State& state) {
    RunOurs(state, 0);
}
void BM_QrPrivateKeyAutoMask_ours(benchmark::State& state) {
    RunOurs(state, -1);
}

void BM_QrPrivateKey_anchor(benchmark::State& state) {
    for (auto _ : state) {
        QRcode* code = QRcode_encodeString8bit(PrivateKey8bit, 0, QR_ECLEVEL_M);
        if (!code)
            state.SkipWithError("libqrencode failed");
        benchmark::DoNotOptimize(code->data[0]);
        QRcode_free(code);
    }
}

} // namespace

BENCHMARK(BM_QrPrivateKeyMask0_ours)->Name("BM_QrPrivateKeyMask0/ours");
BENCHMARK(BM_QrPrivateKey_anchor)->Name("BM_QrPrivateKeyMask0/anchor");
BENCHMARK(BM_QrPrivateKeyAutoMask_ours)->Name("BM_QrPrivateKeyAutoMask/ours");
BENCHMARK(BM_QrPrivateKey_anchor)->Name("BM_QrPrivateKeyAutoMask/anchor");
