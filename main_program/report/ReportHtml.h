#pragma once

#include <string>

#include "ReportDocument.h"

namespace orvdesk {

// The report as one HTML page: the header's parts above, each table as a table with its column
// widths, spans, bold, back colours and alignment, paragraphs, page breaks as CSS breaks. Every
// text is escaped, so a branch named "<b>" shows as typed. Pictures are left out: a page of its
// own carries no image files.
std::string ReportHtml(const ReportDocument& document);

}  // namespace orvdesk
