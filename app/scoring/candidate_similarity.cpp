/*
 * Rates each learning candidate's likeness to the raw data from 0 to 100. Every record becomes a
 * row of 0/1 indicators, and rows and columns that sum to zero are dropped. A symmetric matrix
 * built over the smaller side of the table, normalised by row and column sums, goes to a Jacobi
 * eigen solve. Rows then get scores on the leading dimensions, and each row's distance to the raw
 * row, over a scale taken from the largest score, gives its percentage. A solver failure, a
 * non-positive eigenvalue or an allocation failure sets every candidate to 0, the raw data to 100
 * and a coded error text.
 */
#include "app/scoring/candidate_similarity.h"

#include <cmath>
#include <new>

#include "app/scoring/jacobi_eigen.h"
#include "app/document/learned_staging_strings.h"
#include "app/scoring/learning_messages.h"

namespace {

// Each listed epoch time gets one indicator column; a time not in the list sets none of the nine.
constexpr int kEpochTimes[9] = {4, 5, 8, 10, 12, 15, 20, 30, 60};

// Lays out four columns for StageType 0..3 (a larger type sets none), then a pair for each shown
// text item, (1,0) on a match with raw and (0,1) otherwise. The nine epoch-time columns come after
// Doctor. Hidden items add no columns, so all rows built with the same flags have the same length.
std::vector<int> ItemRow(const LearningCandidate& c, const LearningCandidate& raw, const LearningItemFlags& shown) {
  std::vector<int> row;
  for (int t = 0; t < 4; ++t) row.push_back(c.StageType == t ? 1 : 0);
  auto pair = [&](int item, const std::string& mine, const std::string& theirs) {
    // Only a flag of exactly 1 shows an item; any other value adds neither column.
    if (shown[static_cast<std::size_t>(item)] != 1) return;
    row.push_back(mine == theirs ? 1 : 0);
    row.push_back(mine == theirs ? 0 : 1);
  };
  pair(kLiNo, c.No, raw.No);
  pair(kLiService, c.Service, raw.Service);
  pair(kLiEngineer, c.Engineer, raw.Engineer);
  pair(kLiDoctor, c.Doctor, raw.Doctor);
  if (shown[kLiEpochTime] == 1)
    for (int e : kEpochTimes) row.push_back(c.EpochTime == e ? 1 : 0);
  pair(kLiId, c.ID, raw.ID);
  pair(kLiSex, c.Sex, raw.Sex);
  return row;
}

}  // namespace

SimilarityResult ComputeSimilarities(const std::vector<LearningCandidate>& candidates, const LearningCandidate& raw,
                                     const LearningItemFlags& shown, double cumulativeThreshold, int selectionLimit) {
  SimilarityResult out;
  out.candidates.assign(candidates.size(), 0);
  // The failure text is the dialog error string followed by " : " and the code.
  auto fail = [&](int code) {
    out.candidates.assign(candidates.size(), 0);
    out.raw = 100;
    out.failure = CodedText(kIdsDialogError, code);
    return out;
  };
  try {
    // Item matrix: candidates, then the raw data; empty rows and columns dropped.
    std::vector<std::vector<int>> x;
    for (const LearningCandidate& c : candidates) x.push_back(ItemRow(c, raw, shown));
    // Compared with itself, the raw record gets (1,0) in every pair. Appending it last makes the
    // raw row the last matrix row whenever it is kept.
    x.push_back(ItemRow(raw, raw, shown));
    // The raw row's length serves for every row, since all rows come from the same flags.
    const std::size_t columns = x.back().size();
    std::vector<int> colSum(columns, 0);
    for (const auto& r : x)
      for (std::size_t j = 0; j < columns; ++j) colSum[j] += r[j];
    std::vector<std::size_t> keptCols;
    for (std::size_t j = 0; j < columns; ++j)
      if (colSum[j] > 0) keptCols.push_back(j);
    std::vector<std::vector<double>> m;
    std::vector<int> rowOf;  // matrix row -> candidate index, candidates.size() for the raw data
    std::vector<double> r, c;
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::vector<double> row;
      double sum = 0.0;
      for (std::size_t j : keptCols) {
        row.push_back(x[i][j]);
        sum += x[i][j];
      }
      if (sum <= 0.0) continue;  // a candidate without any item keeps 0
      m.push_back(std::move(row));
      rowOf.push_back(static_cast<int>(i));
      r.push_back(sum);
    }
    const std::size_t R = m.size(), C = keptCols.size();
    if (R == 0 || rowOf.back() != static_cast<int>(candidates.size())) return out;  // no raw row: all 0
    for (std::size_t j : keptCols) c.push_back(colSum[j]);
    double n = 0.0;
    // n is the grand total of all kept cells.
    for (double v : c) n += v;

    // The symmetric matrix of the smaller side.
    const bool onRows = R < C;
    const std::size_t size = onRows ? R : C;
    std::vector<double> s(size * size, 0.0);
    for (std::size_t a = 0; a < size; ++a)
      for (std::size_t b = 0; b < size; ++b) {
        double v = 0.0;
        if (onRows) {
          // Row entry (a,b) sums m[a][j]*m[b][j]/c[j] over the columns, then divides by
          // sqrt(r[a]*r[b]).
          for (std::size_t j = 0; j < C; ++j) v += m[a][j] * m[b][j] / c[j];
          v /= std::sqrt(r[a] * r[b]);
        } else {
          for (std::size_t i = 0; i < R; ++i) v += m[i][a] * m[i][b] / r[i];
          v /= std::sqrt(c[a] * c[b]);
        }
        s[a * size + b] = v;
      }
    const JacobiResult e = SolveJacobi(s, static_cast<int>(size));
    if (e.status != JacobiResult::Ok) return fail(2173);

    // The trivial first pair is dropped; the leading dimensions reach the threshold.
    const std::size_t dims = size - 1;
    double total = 0.0;
    // The total takes only values from index 1 on, with negative values counted as 0.
    for (std::size_t d = 1; d < size; ++d) total += std::fmax(e.values[d], 0.0);
    std::size_t k = 0;
    if (dims > 0 && total > 0.0) {
      double cumulative = 0.0;
      // Dimensions are added until their share reaches the threshold. With remaining values 0.5,
      // 0.3 and 0.2 and a threshold of 0.75, the shares are 0.5 and then 0.8, so k = 2.
      while (k < dims) {
        cumulative += std::fmax(e.values[k + 1], 0.0);
        ++k;
        if (cumulative / total >= cumulativeThreshold) break;
      }
      // A selectionLimit below 1 counts as 1. With no dimension left, or a zero total, k stays 0.
      k = std::min(k, static_cast<std::size_t>(std::max(selectionLimit, 1)));
    }
    // Row scores on the k dimensions (vectors scaled by sqrt(N)).
    std::vector<std::vector<double>> score(R, std::vector<double>(k, 0.0));
    for (std::size_t d = 0; d < k; ++d) {
      const double lambda = e.values[d + 1];
      // The code tells which side was decomposed; a NaN eigenvalue also fails this test.
      if (!(lambda > 0.0)) return fail(onRows ? 2122 : 2102);
      for (std::size_t i = 0; i < R; ++i) {
        if (onRows) {
          score[i][d] = e.vectors[i * size + d + 1] * std::sqrt(n) / std::sqrt(r[i]);
        } else {
          double sum = 0.0;
          for (std::size_t j = 0; j < C; ++j)
            if (m[i][j] == 1.0) sum += e.vectors[j * size + d + 1] * std::sqrt(n) / std::sqrt(c[j]);
          score[i][d] = sum / (std::sqrt(lambda) * r[i]);
        }
      }
    }
    double largest = 0.0;
    for (const auto& row : score)
      for (double v : row) largest = std::fmax(largest, std::fabs(v));
    // The scale is the diagonal of a k-dimensional cube with side 2*largest. For example, k = 2
    // and largest = 1.5 give sqrt(2*3*3) ≈ 4.24.
    const double scale = std::sqrt(static_cast<double>(k) * (2.0 * largest) * (2.0 * largest));
    const std::vector<double>& rawRow = score.back();
    for (std::size_t i = 0; i < R; ++i) {
      int similarity = -1;
      // When k is 0 or every score is 0, the scale is 0 and similarity stays -1, which the clamp
      // below turns into 100 for raw and 0 for candidates.
      if (scale > 0.0) {
        double d2 = 0.0;
        for (std::size_t d = 0; d < k; ++d) d2 += (score[i][d] - rawRow[d]) * (score[i][d] - rawRow[d]);
        // Truncation drops the fraction: a distance of 1.0 over a scale of 4.24 gives (1 - 0.236)
        // * 100 = 76.4, stored as 76.
        similarity = static_cast<int>((1.0 - std::sqrt(d2) / scale) * 100.0);
      }
      const bool isRaw = rowOf[i] == static_cast<int>(candidates.size());
      if (similarity < 0 || similarity > 100) similarity = isRaw ? 100 : 0;
      if (isRaw)
        out.raw = similarity;
      else
        out.candidates[static_cast<std::size_t>(rowOf[i])] = similarity;
    }
  } catch (const std::bad_alloc&) {
    return fail(2060);
  }
  return out;
}
