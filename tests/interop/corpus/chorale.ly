% A four-part chorale on two staves with lyrics under the soprano: several
% systems over two pages, a tempo mark, dynamics and a final barline.
\version "2.24.0"
\header {
  title = "Chorale"
  composer = "quire test corpus"
  tagline = ##f
}
\paper {
  #(set-paper-size "a6")
  ragged-last-bottom = ##f
}

global = { \key g \major \time 4/4 \tempo "Andante" 4 = 72 }
phrase = \relative c'' { g4 a b c | d2 b | c4 b a a | g1 | }
alto = \relative c' { d4 fis g g | g2 g | g4 g fis fis | d1 | }
tenor = \relative c' { b4 d d e | d2 d | e4 d d c | b1 | }
bass = \relative c { g4\p d' g c, | b2 g' | c,4\< g' d d\! | g,1\f | }

\score {
  \new ChoirStaff <<
    \new Staff <<
      \global
      \new Voice = "soprano" { \voiceOne \repeat unfold 4 { \phrase } \bar "|." }
      \new Voice { \voiceTwo \repeat unfold 4 { \alto } }
    >>
    \new Lyrics \lyricsto "soprano" {
      \repeat unfold 4 { Praise the Lord with glad -- ness, sing a -- loud to -- day. }
    }
    \new Staff <<
      \clef bass \global
      \new Voice { \voiceOne \repeat unfold 4 { \tenor } }
      \new Voice { \voiceTwo \dynamicDown \repeat unfold 4 { \bass } }
    >>
  >>
  \layout { }
}
