/*
 * Asks CUPS whether the printer is known, then adds up the sizes of its active jobs. Without
 * RUVO_HAVE_CUPS the total stays 0 and the answer is true.
 */
#include "framework/printerqueue.h"

#include "framework/prompt.h"

#include <algorithm>

#ifdef RUVO_HAVE_CUPS
#include <cups/cups.h>
#endif

bool GetSpooledJobSize(QWidget* owner, const QString& printer, quint64* total)
{
    *total = 0;
#ifdef RUVO_HAVE_CUPS
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // A count of 0 can also mean that no printer is set up, so the last error tells that apart
    // from a service that does not answer.
    if (count == 0 && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        // No print service to ask: the spooled size is unknown and no spool limit applies.
        cupsFreeDests(count, dests);
        return true;
    }
    cups_dest_t* dest = cupsGetDest(name.isEmpty() ? nullptr : name.constData(), nullptr, count, dests);
    // dest points into dests, so the answer is kept before the list is freed.
    const bool known = dest != nullptr;
    cupsFreeDests(count, dests);
    if (!known) {
        Prompt::instance().message(owner, QStringLiteral("プリンタのオープンに失敗しました"),
                                   QStringLiteral("Error"), Prompt::Warning, Prompt::Ok);
        return false;
    }
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.isEmpty() ? nullptr : name.constData(),
                               0, CUPS_WHICHJOBS_ACTIVE);
    // A negative count is a failed query; 0 is an empty queue and leaves the total at 0.
    if (n < 0) {
        Prompt::instance().message(owner, QStringLiteral("印刷ジョブの取得に失敗しました"),
                                   QStringLiteral("Error"), Prompt::Warning, Prompt::Ok);
        return false;
    }
    // Only the first 1000 jobs count, as the queue listing is bounded.
    for (int k = 0; k < std::min(n, 1000); ++k)
        *total += quint64(std::max(jobs[k].size, 0)) * 1024;   // CUPS reports kilobytes
    // Takes n, not the loop's limit of 1000, so that the whole list is freed.
    cupsFreeJobs(n, jobs);
    return true;
#else
    Q_UNUSED(owner);
    Q_UNUSED(printer);
    return true;
#endif
}
