// Comparisons: judges by label, and the records that hold something.
#include "import/comparisons.h"

#include "import/cell_number.h"

namespace choice {

// Numbers judges by their position in judges, with judgeNumbers_ as the way back from label to
// number, and picks out the CSV records worth reading.
int Comparisons::judge(const std::string& label) {
  const auto known = judgeNumbers_.find(label);
  if (known != judgeNumbers_.end()) return known->second;
  const int number = static_cast<int>(judges.size());
  judgeNumbers_.emplace(label, number);
  judges.push_back(label);
  return number;
}

std::vector<const CsvRecord*> filledRecords(const CsvTable& csv) {
  std::vector<const CsvRecord*> filled;
  for (const CsvRecord& record : csv.records) {
    for (const std::string& field : record.fields) {
      if (!trimBlanks(field).empty()) {
        // The pointers lead into csv.records, so the table must outlive the result and stay
        // unchanged meanwhile.
        filled.push_back(&record);
        break;
      }
    }
  }
  return filled;
}

}  // namespace choice
