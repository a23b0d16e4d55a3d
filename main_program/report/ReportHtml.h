#pragma once

#include <functional>
#include <string>

#include "ReportDocument.h"

namespace orvdesk {

// The report as one HTML page: the header's parts above, each table as a table with its column
// widths, spans, bold, back colours and alignment, paragraphs, page breaks as CSS breaks. Every
// text is escaped, so a branch named "<b>" shows as typed. A picture is the image address that
// `picture` gives for its name (a data address, so that the page needs no files beside it);
// an empty address leaves the picture out.
using ReportHtmlPictures = std::function<std::string(const std::string& name)>;
std::string ReportHtml(const ReportDocument& document, const ReportHtmlPictures& picture = {});

}  // namespace orvdesk
