#include <gtest/gtest.h>
#include <string>
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/files/tests/TempFolder.h"
#include "platform/linux/paths/HostPaths.h"

TEST(AssetCatalog, ServesDataAssetsUnderRes)
{
    TempFolder catalog;
    catalog.Write("catalog/Logo", "0123456789");
    catalog.Write("catalog/Sub/Data", "sub");
    catalog.Write("secret", "outside");
    SetHostAssetCatalogPath(catalog.Path("catalog").c_str());
    MountAssetCatalogFileSystem();
    EXPECT_FALSE(MountAssetCatalogFileSystem());

    FileEntry logo("res:/Logo");
    EXPECT_STREQ(logo.handler->Name(), "AssetCatalog");
    EXPECT_TRUE(logo.Exists());
    EXPECT_EQ(logo.Size(), 10u);
    EXPECT_TRUE(FileEntry("res:Logo").Exists());
    EXPECT_TRUE(FileEntry("res:Sub/Data").Exists());
    EXPECT_FALSE(FileEntry("res:Missing").Exists());
    EXPECT_EQ(FileEntry("res:Missing").Size(), 0u);
    EXPECT_FALSE(FileEntry("res:../secret").Exists());
    EXPECT_FALSE(FileEntry("res:Sub/../../secret").Exists());

    FileAccessor file;
    EXPECT_FALSE(file.Open("res:Logo", kFileWrite, 0));
    ASSERT_TRUE(file.Open("res:Logo", kFileRead, 0));
    char buffer[10];
    uint64_t bytesRead = 0;
    EXPECT_TRUE(file.ReadAt(6, 10, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "6789");
    EXPECT_TRUE(file.Seek(0, kSeekEnd));
    EXPECT_TRUE(file.Read(4, buffer, bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_FALSE(file.Seek(11, kSeekBegin));
    EXPECT_TRUE(file.Seek(3, kSeekBegin));
    EXPECT_TRUE(file.Read(2, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "34");
    EXPECT_TRUE(file.Close());
    SetHostAssetCatalogPath("");
}
