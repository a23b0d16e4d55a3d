#include <maptools/TypedNameExtension.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fennick {
namespace {

// The extension the open dialog adds to a typed name: the default one as the file found spells
// it, and only for a name typed without an extension whose file is there.
TEST(TypedNameExtensionTest, TheDefaultExtensionFollowsTheFileTheNameFinds) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    for (const char* file : {"map1.bom", "MAP2.BOM", "Map3.Bom", "both.bom", "both.BOM",
                             "sub/inner.BOM", "notes.txt", "other.bomx"}) {
        QFile made(folder.filePath(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << file;
    }
    const struct {
        const char* what;
        QString typed;
        const char* extension;
    } cases[] = {
        {"as the default is spelt", "map1", "bom"},
        {"in capitals", "MAP2", "BOM"},
        {"mixed", "Map3", "Bom"},
        {"both spellings there: the default's own first", "both", "bom"},
        {"the name itself matched as typed", "map2", "bom"},
        {"in a folder below", "sub/inner", "BOM"},
        {"with its whole path", folder.filePath("MAP2"), "BOM"},
        {"typed with an extension: nothing is added anyway", "MAP2.BOM", "bom"},
        {"a longer extension is another", "other", "bom"},
        {"another extension", "notes", "bom"},
        {"a folder that is not there", "nowhere/MAP2", "bom"},
        {"nothing typed", "", "bom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionOnDisk(QDir(folder.path()), c.typed, "bom"), c.extension) << c.what;
    }
}

}  // namespace
}  // namespace fennick
