SIMISA@@@@@@@@@@JINX0w0t______

Tr_Worldfile (
	Dyntrack (
		UiD ( 1 )
		TrackSections (
			TrackSection (
				SectionCurve ( 0 ) 60001 5 0
			)
			TrackSection (
				SectionCurve ( 1 ) 60002 0.05 1000
			)
			TrackSection (
				SectionCurve ( 0 ) 60003 10 0
			)
			TrackSection (
				SectionCurve ( 1 ) 60004 -0.05 1000
			)
			TrackSection (
				SectionCurve ( 0 ) 60005 5 0
			)
		)
		SectionIdx ( 1 )
		Elevation ( 0 )
		CollideFlags ( 39 )
		StaticFlags ( 00100000 )
		Position ( 410.25 96.5 320 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Dyntrack (
		UiD ( 2 )
		TrackSections (
			TrackSection (
				SectionCurve ( 0 ) 60006 10 0
			)
			TrackSection (
				SectionCurve ( 1 ) 60007 0.5 100
			)
			TrackSection (
				SectionCurve ( 0 ) 60008 5 0
			)
			TrackSection (
				SectionCurve ( 1 ) 60009 0.2 300
			)
			TrackSection (
				SectionCurve ( 0 ) 60010 10 5.19882e-43
			)
		)
		SectionIdx ( 2 )
		Elevation ( 0 )
		CollideFlags ( 39 )
		StaticFlags ( 00100000 )
		Position ( 430.25 96.5 320 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
)