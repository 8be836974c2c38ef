# A piano piece in MusicXML: eighth notes with beams and accidentals in the
# right hand, chords in the left, over `measures` measures.
BEGIN {
  split("C D E F G A B", steps, " ")
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Piano</part-name>"
  print "<score-instrument id=\"P1-I1\"><instrument-name>Piano</instrument-name></score-instrument></score-part></part-list><part id=\"P1\">"
  for (m = 1; m <= measures; ++m) {
    printf "<measure number=\"%d\">", m
    if (m == 1) printf "<attributes><divisions>2</divisions><key><fifths>2</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
    for (n = 0; n < 8; ++n) {
      s = (m * 3 + n * 2) % 7
      alter = (n % 3 == 0) ? "<alter>1</alter>" : ""
      beam = n % 2 == 0 ? "begin" : "end"
      printf "<note><pitch><step>%s</step>%s<octave>%d</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>%s<staff>1</staff><beam number=\"1\">%s</beam></note>", steps[s + 1], alter, 4 + (n + m) % 2, (alter != "" ? "<accidental>sharp</accidental>" : ""), beam
    }
    printf "<backup><duration>8</duration></backup>"
    for (h = 0; h < 2; ++h) {
      for (c = 0; c < 3; ++c) {
        s = (m + h * 4 + c * 2) % 7
        printf "<note>%s<pitch><step>%s</step><octave>%d</octave></pitch><duration>4</duration><voice>2</voice><type>half</type><staff>2</staff></note>", (c > 0 ? "<chord/>" : ""), steps[s + 1], 2 + (c + 1) / 2
      }
    }
    print "</measure>"
  }
  print "</part></score-partwise>"
}
