/*
 * Reads one branch record in file order, splitting each item field into its parts.
 */
#include "OldBranchRecord.h"

#include <zemtra/ZemtraUtil.h>

namespace brannoc {

// "1AB~-3" gives a locked item with code "AB" and parent number -3; "0AB~4" leaves the parent
// number empty. Without a tilde, the whole rest is the code.
std::optional<OldItemField> OldItemField::Parse(std::string_view field) {
    if (field.size() <= 1) {
        return std::nullopt;
    }
    OldItemField item;
    item.locked = field[0] == '1';
    const std::string_view rest = field.substr(1);
    const std::size_t tilde = rest.find('~');
    item.keyinCode = std::string(rest.substr(0, tilde));
    if (tilde != std::string_view::npos) {
        SequentialField number;
        number.kind = SequentialField::Kind::Text;
        number.text = std::string(rest.substr(tilde + 1));
        const std::int32_t old = zemtra::ZemtraUtil::ToLong(OldFormatFields::NumberOfText(number));
        if (old < 0) {
            item.parentNumber = old;
        }
    }
    return item;
}

OldBranchRecord OldBranchRecord::Read(OldFormatFields& fields) {
    OldBranchRecord record;
    record.name = fields.Text();
    record.parentBranch = fields.Int32();
    record.reference = fields.Text();
    record.parentItem = fields.Int32();
    record.parentLeg = fields.Int32();
    // These five are not kept, but must be passed over to reach the count.
    fields.Skip(5);
    // The count includes one more than the fields that follow.
    const std::int32_t count = fields.Int32();
    // A count of 4 reads three fields; 1 or less reads none. A field holding no item is still
    // consumed.
    for (std::int32_t i = 1; i < count; ++i) {
        if (auto item = OldItemField::Parse(fields.Text())) {
            record.items.push_back(std::move(*item));
        }
    }
    return record;
}

}  // namespace brannoc
