SIMISA@@@@@@@@@@JINX0w0t______

Tr_Worldfile (
	TrackObj (
		UiD ( 10 )
		SectionIdx ( 6 )
		Elevation ( 0 )
		JNodePosn ( 100 201 -250 101.5 -840.5 )
		CollideFlags ( 39 )
		FileName ( "weiche_r300.s" )
		StaticFlags ( 00100000 )
		Position ( -250 101.5 -840.5 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Signal (
		UiD ( 11 )
		FileName ( signal_hp.s )
		Position ( -246.5 101.5 -830 )
		QDirection ( 0 0 0 1 )
		SignalSubObj ( 00000001 )
	)
	TrackObj (
		UiD ( 12 )
		SectionIdx ( 7 )
		Elevation ( 0 )
		JNodePosn ( 100 201 -180 101.5 -900 )
		CollideFlags ( 39 )
		FileName ( GleisFeld_12.S )
		StaticFlags ( 00100000 )
		Position ( -180 101.5 -900 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Dyntrack (
		UiD ( 13 )
		TrackSections (
			TrackSection (
				SectionCurve ( 0 ) 4294967295 0 0
			)
			TrackSection (
				SectionCurve ( 1 ) 56010 -0.02501 600
			)
			TrackSection (
				SectionCurve ( 0 ) 56011 15 0
			)
			TrackSection (
				SectionCurve ( 1 ) 56012 -0.02501 600
			)
			TrackSection (
				SectionCurve ( 0 ) 4294967295 0 0
			)
		)
		SectionIdx ( 1 )
		Elevation ( 0 )
		CollideFlags ( 39 )
		StaticFlags ( 00100000 )
		Position ( -250 101.5 -700 )
		QDirection ( 0 -0.0249979 0 0.9996875 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Static (
		UiD ( 14 )
		FileName ( baum_linde.s )
		Position ( -230 102 -760 )
		QDirection ( 0 0.3826834 0 0.9238795 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
)
