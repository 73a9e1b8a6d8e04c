#pragma once
// Area-average reduction of 24-bit pixels (3 bytes each) from sw x sh to dw x dh (never larger),
// fed one source row at a time, top to bottom. Each destination row is written once, when it is
// complete, so a decoder can hand its rows over as it makes them and no picture is held at the
// decoded size. Weights are 12-bit fixed point whose cumulative rounding makes every destination
// pixel's weights add up to exactly 1; sums are carried in 16 bits with 8 of them below the byte,
// so the vector units take 16 values at once, and the result lies within one step of the exact
// area average.
#include <QtGlobal>

#include <functional>
#include <vector>

class AreaReducer {
public:
    using DstRow = std::function<uchar*(int y)>;

    // False from valid() for sizes it cannot reduce (empty, or a destination larger than the source).
    AreaReducer(int sw, int sh, int dw, int dh, DstRow dstRow);
    bool valid() const { return m_valid; }

    // The next source row (sw pixels). Rows past sh are ignored.
    void push(const uchar* row);
    // Writes the last destination row, and zeros in the rows a short source never reached, so that
    // every destination row is written once whatever the source gave.
    void finish();

    // The whole reduction with rows read through srcRow(y): false for sizes it cannot reduce.
    template <typename SrcRow, typename Dst>
    static bool run(int sw, int sh, SrcRow srcRow, int dw, int dh, Dst dstRow) {
        AreaReducer r(sw, sh, dw, dh, dstRow);
        if (!r.valid()) return false;
        for (int y = 0; y < sh; ++y) r.push(srcRow(y));
        r.finish();
        return true;
    }

    // Consecutive bytes of a destination row and the column sums they start from.
    struct Chunk {
        quint32 dst, src;
    };

private:
    struct Tap {
        int first;        // the destination index the source index adds to
        quint32 w0, w1;   // its weight there and in first + 1
    };
    static std::vector<Tap> taps(int n, int m);
    void flushRow();

    int m_sw, m_sh, m_dw, m_dh;
    DstRow m_dstRow;
    bool m_valid = false;
    bool m_copy = false;             // same size: rows are copied
    int m_y = 0;                     // next source row
    int m_current = 0;               // destination row being accumulated
    int m_written = 0;               // destination rows written so far (they are written in order)
    // Whether m_acc0 (m_current) and m_acc1 (the row after it) hold sums yet: the first row added
    // into one is stored, not added, so the sums are never cleared in a separate pass.
    bool m_pending = false;
    bool m_pendingNext = false;
    std::vector<Tap> m_ty;
    // Horizontal: destination byte k sums m_taps column sums, tap t from the one 3 t after its
    // first, weighted by m_weight[t * m_stride + k] (zero where its run is shorter). The bytes are
    // worked out in chunks of consecutive values.
    int m_taps = 0;
    size_t m_stride = 0;
    std::vector<quint16> m_weight;
    std::vector<Chunk> m_chunks;
    size_t m_safeChunks = 0;         // the chunks before these end within the row
    std::vector<uchar> m_tail;       // where the others are worked out
    // Column sums of the current and the next destination row (a byte's share times 256), with
    // room for a whole run of taps past the row's end.
    std::vector<quint16> m_acc0, m_acc1;
};
