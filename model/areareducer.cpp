#include "areareducer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr quint32 kOne = 1u << 12;
constexpr size_t kChunk = 8;   // column sums copied at once when a row is lined up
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

// acc[k] += w * row[k] over a row's bytes.
__attribute__((target_clones("avx2", "default")))
void addWeighted(quint32* __restrict acc, const uchar* __restrict row, quint32 w, size_t n) {
    for (size_t k = 0; k < n; ++k) acc[k] += w * row[k];
}

// acc[k] = w * row[k]: the first row of a destination row.
__attribute__((target_clones("avx2", "default")))
void storeWeighted(quint32* __restrict acc, const uchar* __restrict row, quint32 w, size_t n) {
    for (size_t k = 0; k < n; ++k) acc[k] = w * row[k];
}

// One destination row's bytes from its lined-up column sums: byte k is the rounded sum over the
// taps t of lined[t * n + k] * weight[t * n + k]. Every weight sum is 1 << 12 in both directions,
// so the total is at most 255 << 24 plus the rounding and the shifted value is a byte.
template <int Taps>
__attribute__((target_clones("avx2", "default")))
void combineRow(const quint32* __restrict lined, const quint32* __restrict weight, size_t n, uchar* __restrict out) {
    for (size_t k = 0; k < n; ++k) {
        quint32 sum = 1u << 23;
        for (int t = 0; t < Taps; ++t) sum += lined[size_t(t) * n + k] * weight[size_t(t) * n + k];
        out[k] = uchar(sum >> 24);
    }
}

void combineRowAny(int taps, const quint32* lined, const quint32* weight, size_t n, uchar* out) {
    for (size_t k = 0; k < n; ++k) {
        quint32 sum = 1u << 23;
        for (int t = 0; t < taps; ++t) sum += lined[size_t(t) * n + k] * weight[size_t(t) * n + k];
        out[k] = uchar(sum >> 24);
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
    // whose first source pixels are neighbours too form one block of consecutive values, so a
    // finished row is lined up tap by tap with a few block copies, and the weighting runs over
    // plain arrays.
    const size_t n = size_t(dw) * 3;
    m_weight.assign(size_t(m_taps) * n, 0);
    for (int j = 0; j < dw; ++j) {
        const size_t src = size_t(std::max(0, first[size_t(j)])) * 3, dst = size_t(j) * 3;
        if (!m_blocks.empty() && m_blocks.back().dst + m_blocks.back().len == dst &&
            m_blocks.back().src + m_blocks.back().len == src)
            m_blocks.back().len += 3;
        else
            m_blocks.push_back({dst, src, 3});
        for (size_t t = 0; t < runs[size_t(j)].size(); ++t)
            for (size_t c = 0; c < 3; ++c) m_weight[t * n + dst + c] = runs[size_t(j)][t];
    }
    m_lined.assign(size_t(m_taps) * n + kChunk, 0);
    // A run that pads its weights with zeros reads past the last pixel, and a block's last chunk
    // past its end.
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
    // Column sums first, over the row's bytes. A destination row's weights add up to 1 << 12, so
    // a sum stays below 255 << 12.
    const size_t n = size_t(m_sw) * 3;
    (m_pending ? addWeighted : storeWeighted)(m_acc0.data(), row, t.w0, n);
    m_pending = true;
    if (t.w1) {
        (m_pendingNext ? addWeighted : storeWeighted)(m_acc1.data(), row, t.w1, n);
        m_pendingNext = true;
    }
}

void AreaReducer::flushRow() {
    if (!m_pending || m_current >= m_dh) return;
    m_pending = false;
    uchar* out = m_dstRow(m_current);
    m_written = m_current + 1;
    const size_t n = size_t(m_dw) * 3;
    for (int t = 0; t < m_taps; ++t) {
        quint32* lined = m_lined.data() + size_t(t) * n;
        const quint32* acc = m_acc0.data() + size_t(t) * 3;
        // Copied in whole chunks of kChunk values, in order: a chunk that runs past its block's
        // end is overwritten by the next block, or lands in the spare room after the row.
        for (const Block& b : m_blocks)
            for (size_t i = 0; i < b.len; i += kChunk)
                std::memcpy(lined + b.dst + i, acc + b.src + i, kChunk * sizeof(quint32));
    }
    const quint32* lined = m_lined.data();
    const quint32* weight = m_weight.data();
    switch (m_taps) {
    case 1: combineRow<1>(lined, weight, n, out); break;
    case 2: combineRow<2>(lined, weight, n, out); break;
    case 3: combineRow<3>(lined, weight, n, out); break;
    case 4: combineRow<4>(lined, weight, n, out); break;
    case 5: combineRow<5>(lined, weight, n, out); break;
    case 6: combineRow<6>(lined, weight, n, out); break;
    default: combineRowAny(m_taps, lined, weight, n, out); break;
    }
}

void AreaReducer::finish() {
    if (!m_valid) return;
    if (!m_copy) flushRow();
    for (; m_written < m_dh; ++m_written) std::memset(m_dstRow(m_written), 0, size_t(m_dw) * 3);
}
