// The opening-communications programs the TEC link receives at logon.

#include "TecTest.h"
#include "tec/program/EcrPrgTecDefault.h"

namespace {

// Fixture with a model holding just the two default programs. The tests rely on the order of the
// makers: Prg(1) is the date and time program, Prg(2) the 1350 messages. Blocks go through the
// work file, are read by ReadRcvdFile and are then checked in the program's table.
class EcrPrgTecDefaults : public TecTest {
protected:
  EcrPrgTecDefaults() {
    RegisterEcrPrgTecDefault();
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecDefault>(), MakerOf<tEcrPrgTec1350Default>()};
    model = NewComponent<tTecTestModel>(nullptr);
  }

  // A received block of 1350 messages: 25 bytes in front, then the records, DLE ETX and a check byte.
  static QByteArray Messages1350(const QStringList& messages) {
    // Two bytes and 23 filler zeros make the 25 in front. With the 3 bytes at the end, n messages
    // of up to 24 characters give 28 + 24 * n bytes.
    QByteArray block = QByteArray::fromHex("1002") + QByteArray(23, '0');
    for (const QString& m : messages) block += m.toLatin1().leftJustified(24, ' ');
    return block + QByteArray::fromHex("100355");
  }
  // Lists the rows in table order. The second field stands between bars so that trailing blanks
  // show up in a comparison.
  QStringList Rows(const QString& table, const QString& second = {}) {
    TTable t(ProgDb(), table);
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next())
      rows << t.FieldByName("Number").AsString() +
                  (second.isEmpty() ? QString() : QStringLiteral("|") + t.FieldByName(second).AsString() + u'|');
    return rows;
  }

  std::unique_ptr<tTecTestModel> model;
  TWorkFile work;
};

TEST_F(EcrPrgTecDefaults, TheDateAndTimeProgramGivesOneRowNumberOne) {
  auto* prg = static_cast<tEcrPrgTec*>(model->Prg(1));
  EXPECT_EQ(prg->TecPrgCode(), QStringLiteral("P0"));
  EXPECT_EQ(prg->PrgName(), QStringLiteral("Opening Communications"));
  // 2 + 27 + 10 + 3 bytes make the 42 asserted below; the ten digits are the one record.
  QByteArray block =
      QByteArray::fromHex("1002") + QByteArray(27, '0') + QByteArray("0101261230") + QByteArray::fromHex("100300");
  ASSERT_EQ(block.size(), 42);
  work.Write({block});
  prg->ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(QStringLiteral("Default.tEcrPrgTecDefault")), QStringList{"1"});
  // Anything but one record in the block is a size error.
  work.Write({block + QByteArray(10, '0')});
  EXPECT_THROW(prg->ReadRcvdFile(work.File()), ERecMismatch);
}

TEST_F(EcrPrgTecDefaults, The1350MessagesAreNumberedSevenToABlockAndKeptUntrimmed) {
  auto* prg = static_cast<tEcrPrgTec*>(model->Prg(2));
  EXPECT_EQ(prg->TecPrgCode(), QStringLiteral("#"));
  const QStringList seven{"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN"};
  ASSERT_EQ(Messages1350({"A", "B", "C"}).size(), 28 + 3 * 24);
  // The first block fills numbers 1 to 7, so the second must go on with 8 and 9 rather than start
  // again at 1.
  work.Write({Messages1350(seven), Messages1350({"EIGHT~", "NINE"})});
  prg->ReadRcvdFile(work.File());
  const QStringList rows = Rows(QStringLiteral("Default.tEcrPrgTec1350Default"), QStringLiteral("Message"));
  ASSERT_EQ(rows.size(), 9);
  EXPECT_EQ(rows.first(), QStringLiteral("1|ONE                     |"));
  EXPECT_EQ(rows.at(7), QStringLiteral("8|EIGHT~                  |"));
  EXPECT_EQ(rows.last(), QStringLiteral("9|NINE                    |"));

  // Three wrong sizes: eight messages (220 bytes), one message with a stray byte behind it (53),
  // and a block of only 4 bytes, too short for the front part.
  const std::vector<QByteArray> bad[] = {{Messages1350(seven + QStringList{"EIGHT"})},
                                         {Messages1350({"A"}) + QByteArray("x")},
                                         {QByteArray::fromHex("10021003")}};
  for (const auto& blocks : bad) {
    work.Write(blocks);
    EXPECT_THROW(prg->ReadRcvdFile(work.File()), ERecMismatch) << blocks.front().size();
  }
  // The refused blocks must leave the nine rows of the good read in place.
  EXPECT_EQ(Rows(QStringLiteral("Default.tEcrPrgTec1350Default")).size(), 9);
}

// These programs are only received, so all four lists must stay empty although the model holds
// both programs. Their tables must still open, without rows, and neither names a next program
// class.
TEST_F(EcrPrgTecDefaults, NeitherIsOfferedToSendSaveOrEdit) {
  QStringList send, sendAll, save, maint;
  model->PrgsToSend(send);
  model->PrgsToSendAll(sendAll);
  model->PrgsToSave(save);
  model->PrgsToMaint(maint);
  EXPECT_TRUE(send.isEmpty() && sendAll.isEmpty() && save.isEmpty() && maint.isEmpty());
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(model->Prg(i)->GetNextPrgClass(), nullptr);
    TTable& table = model->Prg(i)->OpenTable();
    EXPECT_EQ(table.RecordCount(), 0);  // no default rows
    table.Close();
  }
}

}  // namespace
