#include "model/picture/areareducer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr quint32 kOne = 1u << 12;
constexpr size_t kChunk = 16;   // bytes of a destination row worked out at once

// A 12-bit weight as the multiplier of a high-half product: (v * scaled(w)) >> 16 is v * w / 4096.
// The whole weight 4096 becomes 65535, one part in 65536 short, which the rounding absorbs.
quint16 scaled(quint32 w) { return quint16(std::min<quint32>(w << 4, 0xFFFF)); }
}

// Source index i of n covers [i * m, (i + 1) * m) in units of 1/n destination pixels.
std::vector<AreaReducer::Tap> AreaReducer::taps(int n, int m) {
    std::vector<Tap> t(static_cast<size_t>(n));
    auto cum = [n](qint64 p) { return quint32((p * kOne + n / 2) / n); };
    for (int i = 0; i < n; ++i) {
        const qint64 s = qint64(i) * m;
        const qint64 e = s + m;
        const int j = int(s / n);
        const qint64 base = qint64(j) * n;
        if (e <= base + n)
            t[size_t(i)] = {j, cum(e - base) - cum(s - base), 0};
        else
            t[size_t(i)] = {j, kOne - cum(s - base), cum(e - base - n)};
    }
    return t;
}

namespace {

// Each product below keeps the high half of 16 x 16 bits, which the vector units give 16 at a time.
inline quint16 mulHigh(quint16 v, quint16 w) { return quint16((quint32(v) * w) >> 16); }

// acc[k] += row[k] * w / 16 over a row's bytes (w scaled): a byte's share times 256, rounded down,
// so a destination row's sums stay within 255 << 8.
__attribute__((target_clones("avx2", "default")))
void addWeighted(quint16* __restrict acc, const uchar* __restrict row, quint16 w, size_t n) {
    for (size_t k = 0; k < n; ++k) acc[k] = quint16(acc[k] + mulHigh(quint16(row[k] << 8), w));
}

// acc[k] = row[k] * w / 16: the first row of a destination row.
__attribute__((target_clones("avx2", "default")))
void storeWeighted(quint16* __restrict acc, const uchar* __restrict row, quint16 w, size_t n) {
    for (size_t k = 0; k < n; ++k) acc[k] = mulHigh(quint16(row[k] << 8), w);
}

// Destination bytes from the column sums, kChunk at a time: byte dst + k of a chunk is the rounded
// sum over the taps t of acc[src + 3 t + k] * weight[t * stride + dst + k] (weights scaled). The
// column weights add up to one too, so a sum stays within 255 << 8 and the rounding half fits
// beside it. The chunks come in order, so bytes a chunk works out past its block are overwritten
// by the next one.
// Taps is the taps' count, or 0 for a count known at run time only (taps).
template <int Taps>
__attribute__((target_clones("avx2", "default")))
void combineChunks(int taps, const quint16* __restrict acc, const quint16* __restrict weight, size_t stride,
                   const AreaReducer::Chunk* chunks, size_t count, uchar* __restrict out) {
    const int n = Taps > 0 ? Taps : taps;
    for (size_t c = 0; c < count; ++c) {
        const quint16* a = acc + chunks[c].src;
        const quint16* w = weight + chunks[c].dst;
        uchar* o = out + chunks[c].dst;
        for (size_t k = 0; k < kChunk; ++k) {
            quint16 sum = 1u << 7;
            for (int t = 0; t < n; ++t) sum = quint16(sum + mulHigh(a[3 * t + k], w[size_t(t) * stride + k]));
            o[k] = uchar(sum >> 8);
        }
    }
}

void combine(int taps, const quint16* acc, const quint16* weight, size_t stride, const AreaReducer::Chunk* chunks,
             size_t count, uchar* out) {
    switch (taps) {
    case 1: combineChunks<1>(taps, acc, weight, stride, chunks, count, out); break;
    case 2: combineChunks<2>(taps, acc, weight, stride, chunks, count, out); break;
    case 3: combineChunks<3>(taps, acc, weight, stride, chunks, count, out); break;
    case 4: combineChunks<4>(taps, acc, weight, stride, chunks, count, out); break;
    case 5: combineChunks<5>(taps, acc, weight, stride, chunks, count, out); break;
    case 6: combineChunks<6>(taps, acc, weight, stride, chunks, count, out); break;
    default: combineChunks<0>(taps, acc, weight, stride, chunks, count, out); break;
    }
}

} // namespace

AreaReducer::AreaReducer(int sw, int sh, int dw, int dh, DstRow dstRow)
    : m_sw(sw), m_sh(sh), m_dw(dw), m_dh(dh), m_dstRow(std::move(dstRow)) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh || !m_dstRow) return;
    m_valid = true;
    if (sw == dw && sh == dh) {
        m_copy = true;
        return;
    }
    m_ty = taps(sh, dh);
    // The horizontal taps turned around: per destination pixel, the run of source pixels that add
    // to it.
    const std::vector<Tap> tx = taps(sw, dw);
    std::vector<int> first(size_t(dw), -1);
    std::vector<std::vector<quint32>> runs(static_cast<size_t>(dw));
    for (int x = 0; x < sw; ++x) {
        const Tap& t = tx[size_t(x)];
        auto add = [&](int j, quint32 w) {
            if (j >= dw || w == 0) return;
            if (first[size_t(j)] < 0) first[size_t(j)] = x;
            runs[size_t(j)].resize(size_t(x - first[size_t(j)]));  // a zero weight inside a run stays
            runs[size_t(j)].push_back(w);
        };
        add(t.first, t.w0);
        add(t.first + 1, t.w1);
    }
    for (const auto& run : runs) m_taps = std::max(m_taps, int(run.size()));
    // Tap t of destination byte k reads the column sum at offset(k) + 3 t. Neighbouring pixels
    // whose first source pixels are neighbours too form one block of consecutive values, worked
    // out in whole chunks of kChunk bytes over plain arrays.
    const size_t n = size_t(dw) * 3;
    m_stride = n + kChunk;   // a chunk reads weights past the row's end
    m_weight.assign(size_t(m_taps) * m_stride, 0);
    size_t blockDst = 0, blockSrc = 0, blockLen = 0;
    auto closeBlock = [&] {
        for (size_t i = 0; i < blockLen; i += kChunk) m_chunks.push_back({quint32(blockDst + i), quint32(blockSrc + i)});
    };
    for (int j = 0; j < dw; ++j) {
        const size_t src = size_t(std::max(0, first[size_t(j)])) * 3, dst = size_t(j) * 3;
        if (blockLen > 0 && blockDst + blockLen == dst && blockSrc + blockLen == src) {
            blockLen += 3;
        } else {
            closeBlock();
            blockDst = dst, blockSrc = src, blockLen = 3;
        }
        for (size_t t = 0; t < runs[size_t(j)].size(); ++t)
            for (size_t c = 0; c < 3; ++c) m_weight[t * m_stride + dst + c] = scaled(runs[size_t(j)][t]);
    }
    closeBlock();
    // The last chunks would write past the row: they go through m_tail.
    m_safeChunks = 0;
    while (m_safeChunks < m_chunks.size() && m_chunks[m_safeChunks].dst + kChunk <= n) ++m_safeChunks;
    m_tail.assign(m_stride, 0);
    // A run that pads its weights with zeros reads past the last pixel, and a chunk past its block.
    const size_t room = size_t(sw) * 3 + size_t(m_taps) * 3 + kChunk;
    m_acc0.assign(room, 0);
    m_acc1.assign(room, 0);
}

void AreaReducer::push(const uchar* row) {
    if (!m_valid || m_y >= m_sh) return;
    const int y = m_y++;
    if (m_copy) {
        std::memcpy(m_dstRow(y), row, size_t(m_dw) * 3);
        m_written = y + 1;
        return;
    }
    const Tap& t = m_ty[size_t(y)];
    if (t.first > m_current) {
        flushRow();
        std::swap(m_acc0, m_acc1);
        m_pending = m_pendingNext;
        m_pendingNext = false;
        m_current = t.first;
    }
    // Column sums first, over the row's bytes.
    const size_t n = size_t(m_sw) * 3;
    (m_pending ? addWeighted : storeWeighted)(m_acc0.data(), row, scaled(t.w0), n);
    m_pending = true;
    if (t.w1) {
        (m_pendingNext ? addWeighted : storeWeighted)(m_acc1.data(), row, scaled(t.w1), n);
        m_pendingNext = true;
    }
}

void AreaReducer::flushRow() {
    if (!m_pending || m_current >= m_dh) return;
    m_pending = false;
    uchar* out = m_dstRow(m_current);
    m_written = m_current + 1;
    const quint16* acc = m_acc0.data();
    const quint16* weight = m_weight.data();
    combine(m_taps, acc, weight, m_stride, m_chunks.data(), m_safeChunks, out);
    if (m_safeChunks < m_chunks.size()) {
        combine(m_taps, acc, weight, m_stride, m_chunks.data() + m_safeChunks, m_chunks.size() - m_safeChunks,
                m_tail.data());
        const size_t from = m_chunks[m_safeChunks].dst;
        std::memcpy(out + from, m_tail.data() + from, size_t(m_dw) * 3 - from);
    }
}

void AreaReducer::finish() {
    if (!m_valid) return;
    if (!m_copy) flushRow();
    for (; m_written < m_dh; ++m_written) std::memset(m_dstRow(m_written), 0, size_t(m_dw) * 3);
}
