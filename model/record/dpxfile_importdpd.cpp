// CDpxFile's conversion from a .dpd record lives with the .dpd record class that does the work.
#include "model/record/dpxfile.h"

#include "model/record/dpdfile.h"

bool CDpxFile::ImportDpd(const QString& dpdPath, QString* photoOut) {
    return CDpdFile::ConvertToDpx(*this, dpdPath, photoOut);
}
