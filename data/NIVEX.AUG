NIVEX events and birthdays for August
B08011744 Jean-Baptiste Lamarck, French naturalist.
B08011818 Maria Mitchell, American astronomer who finds a comet in 1847.
B08011819 Herman Melville, American author of Moby-Dick.
B08011933 Meena Kumari, Indian film actress of Pakeezah.
B08011936 Yves Saint Laurent, French fashion designer.
S08011714 Queen Anne dies at Kensington Palace, the last of the Stuart
S0801    Cmonarchs.
S08011774 Joseph Priestley isolates oxygen.
S08011834 Slavery is abolished throughout the British Empire.
S08011944 The Polish Home Army begins the Warsaw Uprising.
S08011944 Anne Frank writes the last entry in her diary, three days before her
S0801    Carrest.
S08011960 Dahomey, named Benin from 1975, becomes independent from France.
S08012021 Yulimar Rojas of Venezuela wins the Olympic triple jump in Tokyo with
S0801    Ca world record.
B08021834 Frederic Auguste Bartholdi, French sculptor of the Statue of Liberty.
B08021861 Edith Cowan, the first woman elected to an Australian parliament.
B08021894 Bertha Lutz, Brazilian zoologist who leads the campaign for women's
B0802    Cvotes.
B08021924 James Baldwin, American novelist and essayist.
B08021942 Isabel Allende, Chilean novelist, author of The House of the Spirits.
S08021990 Iraq invades Kuwait.
S08021997 The Nigerian musician Fela Kuti, creator of Afrobeat, dies in Lagos.
B08031811 Elisha Otis, American inventor of the safety elevator.
B08031904 Dolores del Rio, Mexican film star.
B08031926 Tony Bennett, American singer.
S08031492 Christopher Columbus sets sail from Palos, Spain.
S08031936 Jesse Owens wins the 100 metres at the Berlin Olympics.
S08031958 The submarine USS Nautilus passes under the North Pole.
S08031960 Niger becomes independent from France.
B08041792 Percy Bysshe Shelley, English Romantic poet.
B08041900 Elizabeth Bowes-Lyon, British royal, Queen of the United Kingdom from
B0804    C1936 to 1952 as consort of George VI, later the Queen Mother.
B08041901 Louis Armstrong, American jazz trumpeter and singer.
B08041961 Barack Obama, US president from 2009 to 2017.
S08041914 Britain declares war on Germany.
S08041944 Anne Frank and her family are arrested in Amsterdam.
S08041956 Apsara, India's first nuclear reactor, goes critical at Trombay.
S08041983 Thomas Sankara takes power in Upper Volta, which he renames Burkina
S0804    CFaso a year later.
S08042012 Jessica Ennis wins the Olympic heptathlon in London.
S08042012 Serena Williams wins the Olympic singles title at Wimbledon, beating
S0804    CMaria Sharapova.
S08042020 A huge explosion of stored chemicals devastates the port of Beirut.
B08051850 Guy de Maupassant, French short-story writer.
B08051930 Neil Armstrong, American astronaut, first person on the Moon.
B08051974 Kajol, Indian film actress.
S08051858 The first transatlantic telegraph cable is completed.
S08051955 The Brazilian singer Carmen Miranda dies in Beverly Hills.
S08051960 Upper Volta, named Burkina Faso from 1984, becomes independent from
S0805    CFrance.
S08051963 The US, Britain and the USSR sign the Partial Test Ban Treaty.
S08051984 Joan Benoit of the United States wins the first Olympic marathon for
S0805    Cwomen, in Los Angeles.
S08052011 Yingluck Shinawatra is elected Prime Minister of Thailand by
S0805    Cparliament.
S08052016 The Rio Olympic Games open, the first held in South America.
S08052019 The novelist Toni Morrison dies in New York, aged 88.
B08061809 Alfred Tennyson, English poet.
B08061881 Alexander Fleming, Scottish discoverer of penicillin.
B08061911 Lucille Ball, American comedian and star of I Love Lucy.
B08061928 Andy Warhol, American pop artist.
B08061962 Michelle Yeoh, Malaysian actress, the first Asian woman to win the
B0806    CAcademy Award for Best Actress.
S08061538 Gonzalo Jimenez de Quesada founds the city of Bogota.
S08061825 Bolivia declares its independence.
S08061926 Gertrude Ederle swims the English Channel from France to England in
S0806    C14 hours 39 minutes.
S08061945 An American atomic bomb destroys Hiroshima.
S08061962 Jamaica becomes independent from Britain.
S08061991 Tim Berners-Lee makes the World Wide Web public with a post to an
S0806    Cinternet newsgroup.
S08062001 The Brazilian novelist Jorge Amado dies in Salvador.
B08071876 Mata Hari, Dutch dancer executed as a spy.
B08071932 Abebe Bikila, Ethiopian runner who wins the Olympic marathon barefoot
B0807    Cin Rome.
B08071975 Charlize Theron, South African actress.
S08071941 Rabindranath Tagore, Bengali poet and Nobel laureate, dies.
S08071942 US Marines go ashore on Guadalcanal in the Solomon Islands.
S08071960 Ivory Coast becomes independent from France.
S08071974 Philippe Petit walks a tightrope between the Twin Towers in New York.
S08071992 Derartu Tulu of Ethiopia wins the Olympic 10,000 metres, the first
S0807    CBlack African woman to win Olympic gold.
S08071998 Bombs destroy the US embassies in Nairobi and Dar es Salaam.
S08072021 Neeraj Chopra wins the Olympic javelin in Tokyo, India's first gold
S0807    Cin athletics.
B08081857 Cecile Chaminade, French composer and pianist.
B08081902 Paul Dirac, English physicist whose equation predicts antimatter.
B08081914 Sarla Thakral, the first Indian woman to fly an aircraft.
B08081969 Faye Wong, Chinese singer and actress.
B08081981 Roger Federer, Swiss tennis champion.
B08081994 Mirabai Chanu, Indian weightlifter and Olympic silver medallist in
B0808    C2021.
S08081967 Five South-East Asian nations found ASEAN in Bangkok.
S08081974 Richard Nixon announces that he will resign the presidency.
S08081984 Nawal El Moutawakel of Morocco wins the first Olympic 400 metres
S0808    Churdles for women.
S08082007 Barbara Morgan, once Christa McAuliffe's backup, flies into space
S0808    Caboard Endeavour.
S08082008 The Summer Olympics open in Beijing.
B08091896 Jean Piaget, Swiss psychologist of child development.
B08091914 Tove Jansson, Finnish writer and artist, creator of the Moomins.
B08091963 Whitney Houston, American singer.
B08091993 Dipa Karmakar, Indian gymnast, fourth in the Olympic vault in 2016.
S08091936 Sohn Kee-chung of Korea, running for Japan, wins the Olympic marathon
S0809    Cin Berlin.
S08091942 Aruna Asaf Ali raises the Congress flag in Bombay as the Quit India
S0809    Cmovement begins.
S08091945 An atomic bomb is dropped on Nagasaki.
S08091956 Lilian Ngoyi, Helen Joseph, Rahima Moosa and Sophia Williams lead
S0809    Csome 20,000 women to the Union Buildings in Pretoria against the pass
S0809    Claws.
S08091965 Singapore separates from Malaysia and becomes independent.
S08092012 David Rudisha of Kenya wins the Olympic 800 metres in London in a
S0809    Cworld record.
B08101874 Herbert Hoover, US president from 1929 to 1933.
B08101912 Jorge Amado, Brazilian novelist.
B08101977 Luciana Aymar, Argentine field hockey player, eight times world
B0810    Cplayer of the year.
S08101809 Quito (today in Ecuador) makes its first call for independence from
S0810    CSpain.
S08101984 Mary Decker falls after a collision with Zola Budd in the Olympic
S0810    C3,000 metres final.
S08101990 The Magellan probe arrives in orbit around Venus.
B08111897 Enid Blyton, English author of books for children.
B08111921 Alex Haley, American author of Roots.
B08111950 Steve Wozniak, American engineer, co-founder of Apple.
S08111942 Hedy Lamarr and George Antheil receive a US patent for frequency
S0811    Chopping, later used in wireless links.
S08111960 Chad becomes independent from France.
S08111999 A total solar eclipse crosses Europe and Asia.
S08112008 Abhinav Bindra wins India's first individual Olympic gold, in
S0811    Cshooting at Beijing.
S08112016 Simone Biles wins the Olympic all-around gymnastics title in Rio de
S0811    CJaneiro.
B08121881 Cecil B. DeMille, American film director.
B08121887 Erwin Schroedinger, Austrian physicist and quantum pioneer.
B08121932 Sirikit, Thai queen from 1950 to 2016 as consort of King Bhumibol.
S08121851 Isaac Singer patents his sewing machine, whose needle moves straight
S0812    Cup and down.
S08121883 The last quagga, a South African zebra, dies at Amsterdam zoo.
S08121960 NASA launches Echo 1, the first communications satellite balloon.
S08121981 IBM introduces its Personal Computer.
S08121990 Sue Hendrickson finds the Tyrannosaurus skeleton later named Sue in
S0812    CSouth Dakota.
B08131818 Lucy Stone, American campaigner for women's votes and against
B0813    Cslavery.
B08131860 Annie Oakley, American sharpshooter.
B08131899 Alfred Hitchcock, English film director.
B08131926 Fidel Castro, Cuban revolutionary leader.
B08131963 Sridevi, Indian film actress.
S08131521 Tenochtitlan, the Aztec capital, falls to Hernan Cortes.
S08131910 Florence Nightingale, founder of modern nursing, dies in London.
S08131960 The Central African Republic becomes independent from France.
S08131961 East Germany begins to build the Berlin Wall.
S08132014 Maryam Mirzakhani receives the Fields Medal in Seoul, the first woman
S0813    Cto win it.
B08141777 Hans Christian Orsted, Danish physicist of electromagnetism.
B08141867 John Galsworthy, English novelist and Nobel laureate.
B08141945 Steve Martin, American comedian and actor.
S08141900 An international force relieves the foreign legations besieged in
S0814    CBeijing.
S08141941 Churchill and Roosevelt issue the Atlantic Charter.
S08141947 Pakistan becomes independent.
S08141980 Workers strike at the Lenin Shipyard in Gdansk, the start of
S0814    CSolidarity.
S08142003 A huge power blackout hits the northeastern US and Canada.
S08142016 Wayde van Niekerk of South Africa wins the Olympic 400 metres in a
S0814    Cworld record 43.03.
B08151769 Napoleon Bonaparte, French emperor from 1804 to 1814 and in 1815.
B08151771 Walter Scott, Scottish novelist and poet.
B08151872 Sri Aurobindo, Indian philosopher and nationalist.
B08151912 Julia Child, American cook and television teacher of French cooking.
B08151950 Anne, Princess Royal, British royal and Olympic rider, daughter of
B0815    CElizabeth II.
S08151914 The Panama Canal opens to shipping.
S08151945 Emperor Hirohito announces Japan's surrender; Korea is liberated.
S08151947 India becomes independent, with Nehru as its first prime minister.
S08151947 Sarojini Naidu becomes Governor of the United Provinces, the first
S0815    Cwoman governor in India.
S08151960 The Republic of the Congo, with its capital at Brazzaville, becomes
S0815    Cindependent.
S08151969 The Woodstock music festival opens in New York State.
S08151971 US President Richard Nixon suspends the exchange of dollars for gold.
B08161832 Wilhelm Wundt, German founder of experimental psychology.
B08161864 Elsie Inglis, Scottish doctor who founds hospitals run by women in
B0816    Cthe First World War.
B08161865 Mary Gilmore, Australian poet and journalist.
B08161904 Subhadra Kumari Chauhan, Indian poet who writes in Hindi.
B08161958 Madonna, American singer.
S08161858 Queen Victoria sends the first message over the new telegraph cable
S0816    Cacross the Atlantic, to US President James Buchanan.
S08161896 Gold is found in the Klondike, Canada, setting off a gold rush.
S08161977 Elvis Presley dies at Graceland in Memphis.
S08162009 Usain Bolt of Jamaica runs the 100 metres in a world record 9.58
S0816    Cseconds, in Berlin.
S08162018 The singer Aretha Franklin dies in Detroit.
B08171786 Davy Crockett, American frontiersman.
B08171844 Menelik II, Emperor of Ethiopia from 1889 to 1913, who defeats the
B0817    CItalian army at Adwa in 1896.
B08171932 V. S. Naipaul, Trinidadian-British novelist and Nobel laureate.
B08171936 Margaret Hamilton, American engineer of the Apollo flight software.
B08171943 Robert De Niro, American actor.
B08171953 Herta Mueller, Romanian-born German novelist and Nobel laureate.
S08171807 Robert Fulton's steamboat begins its first trip up the Hudson.
S08171896 Bridget Driscoll, hit at Crystal Palace in London, is the first
S0817    Cpedestrian killed by a motor car in Britain.
S08171945 Sukarno proclaims the independence of Indonesia.
S08171960 Gabon becomes independent from France.
S08171999 An earthquake near Izmit, Turkey, kills over 17,000 people.
S08172008 Shelly-Ann Fraser-Pryce leads a Jamaican sweep of the Olympic 100
S0817    Cmetres in Beijing.
B08181900 Vijaya Lakshmi Pandit, Indian diplomat, the first woman to preside
B0818    Cover the UN General Assembly.
B08181934 Roberto Clemente, Puerto Rican baseball star.
B08181936 Robert Redford, American actor and director.
S08181587 Virginia Dare is born on Roanoke Island, the first English child born
S0818    Cin the Americas.
S08181868 During an eclipse Pierre Janssen sees the spectral line of helium.
S08181920 Tennessee ratifies the 19th Amendment, giving US women the vote.
S08181958 Vladimir Nabokov's Lolita is published in the United States.
B08191871 Orville Wright, American aviation pioneer.
B08191883 Coco Chanel, French fashion designer.
B08191946 Bill Clinton, US president from 1993 to 2001.
B08191950 Sudha Murty, Indian engineer, writer and philanthropist.
S08191839 The daguerreotype photography process is made public in Paris.
S08191982 Svetlana Savitskaya flies to the Salyut 7 station, the second woman
S0819    Cin space.
S08191991 Hardliners attempt a coup against Mikhail Gorbachev.
S08192009 Caster Semenya of South Africa wins the world 800 metres title in
S0819    CBerlin, aged 18.
S08192016 P. V. Sindhu becomes the first Indian woman to win an Olympic silver
S0819    Cmedal, in Rio de Janeiro.
B08201890 H. P. Lovecraft, American horror writer.
B08201944 Rajiv Gandhi, Indian prime minister from 1984 to 1989.
S08201940 Leon Trotsky is attacked with an ice axe in Mexico City.
S08201960 Senegal breaks away from the Mali Federation.
S08201977 NASA launches the Voyager 2 space probe.
S08202018 Greta Thunberg, 15, starts her school strike for the climate outside
S0820    CSweden's parliament.
B08211893 Lili Boulanger, French composer, the first woman to win the Prix de
B0821    CRome.
B08211904 Count Basie, American jazz bandleader.
B08211915 Ismat Chughtai, Indian writer of short stories in Urdu.
B08211930 Princess Margaret, British royal, sister of Elizabeth II.
B08211986 Usain Bolt, Jamaican sprinter.
S08211831 Nat Turner leads a slave rebellion in Virginia.
S08211911 The Mona Lisa is stolen from the Louvre.
S08211943 Enid Lyons and Dorothy Tangney become the first women elected to
S0821    CAustralia's federal parliament.
S08211968 Warsaw Pact forces occupy Czechoslovakia, ending the Prague Spring.
S08211983 The opposition leader Benigno Aquino is shot dead at Manila airport.
B08221862 Claude Debussy, French composer.
B08221893 Dorothy Parker, American poet and wit.
B08221904 Deng Xiaoping, Chinese leader whose reforms from 1978 open the
B0822    Ceconomy to the market.
B08221920 Ray Bradbury, American author of Fahrenheit 451.
S08221791 On the night of 22 August enslaved people rise in the north of
S0822    CSaint-Domingue, the start of the Haitian Revolution.
S08221851 The schooner America wins the race that gives the America's Cup its
S0822    Cname.
S08221864 The first Geneva Convention is signed.
B08231754 Louis XVI, French king from 1774 to 1792.
B08231912 Gene Kelly, American dancer and actor.
B08231918 Anna Mani, Indian physicist and meteorologist.
B08231923 Nazik al-Malaika, Iraqi poet and a pioneer of free verse in Arabic.
S08231939 Germany and the Soviet Union sign the Molotov-Ribbentrop Pact.
S08231966 Lunar Orbiter 1 takes the first picture of Earth from near the Moon.
S08231966 Gurindji stockmen led by Vincent Lingiari walk off the Wave Hill
S0823    Ccattle station in Australia.
S08231989 Two million people form a human chain across the Baltic states.
S08232023 India's Chandrayaan-3 lands near the south pole of the Moon.
B08241759 William Wilberforce, English campaigner against the slave trade.
B08241890 Jean Rhys, Dominica-born British novelist, author of Wide Sargasso
B0824    CSea.
B08241899 Jorge Luis Borges, Argentine writer.
B08241928 Angie Brooks, Liberian diplomat who presides over the UN General
B0824    CAssembly in 1969.
B08241936 A. S. Byatt, English novelist, author of Possession.
S08240410 The Visigoths under Alaric sack Rome.
S08241932 Amelia Earhart takes off from Los Angeles on the first nonstop flight
S0824    Cacross the United States by a woman.
S08241991 Ukraine declares its independence from the Soviet Union.
S08241995 Microsoft releases Windows 95.
S08242006 Astronomers reclassify Pluto as a dwarf planet.
B08251530 Ivan the Terrible, Russian ruler, the first Tsar of Russia, from 1547
B0825    Cto 1584.
B08251918 Leonard Bernstein, American conductor and composer.
B08251927 Althea Gibson, American tennis player, the first Black Wimbledon
B0825    Cchampion.
B08251930 Sean Connery, Scottish actor.
S08251825 The Banda Oriental, named Uruguay from 1830, declares its
S0825    Cindependence from Brazil.
S08251900 The philosopher Friedrich Nietzsche dies in Weimar.
S08251944 Allied and Free French troops liberate Paris.
S08251958 Momofuku Ando's Chicken Ramen, the first instant noodles, goes on
S0825    Csale in Japan.
S08252019 P. V. Sindhu becomes India's first world badminton champion, in
S0825    CBasel.
S08252020 Africa is certified free of wild polio.
B08261743 Antoine Lavoisier, French chemist.
B08261910 Mother Teresa, Albanian-Indian nun, born in Skopje (today in North
B0826    CMacedonia), who serves the poor of Calcutta.
B08261918 Katherine Johnson, American mathematician who works out spaceflight
B0826    Cpaths for NASA.
B08261983 Nicol David, Malaysian squash player and eight times world champion.
S08261789 France adopts the Declaration of the Rights of Man and the Citizen.
S08261970 Betty Friedan leads the Women's Strike for Equality in New York, 50
S0826    Cyears after US women gain the vote.
S08261980 China opens a special economic zone at Shenzhen, near Hong Kong.
B08271770 Georg Wilhelm Friedrich Hegel, German philosopher.
B08271908 Don Bradman, Australian cricketer.
B08271908 Lyndon B. Johnson, US president from 1963 to 1969.
B08271941 Cesaria Evora, Cape Verdean singer.
S08271859 Edwin Drake strikes oil in Titusville, Pennsylvania.
S08271883 The volcano Krakatoa in the Dutch East Indies (today in Indonesia)
S0827    Cexplodes with enormous force.
S08271896 British warships defeat Zanzibar (today in Tanzania) in a war that
S0827    Clasts under an hour.
B08281749 Johann Wolfgang von Goethe, German poet and dramatist.
B08281924 Janet Frame, New Zealand writer, author of An Angel at My Table.
B08281965 Shania Twain, Canadian country and pop singer.
S08281789 William Herschel discovers Saturn's moon Enceladus.
S08281937 The Toyota Motor Company is founded in Japan.
S08281963 Martin Luther King Jr. tells of his dream of equality to the March on
S0828    CWashington.
B08291915 Ingrid Bergman, Swedish actress.
B08291947 Temple Grandin, American animal scientist and writer on autism.
B08291958 Michael Jackson, American singer.
S08291842 The Treaty of Nanjing ends the First Opium War.
S08291882 Australia beats England at the Oval, a defeat that gives rise to the
S0829    CAshes.
S08291949 The Soviet Union tests its first atomic bomb.
S08291966 The Beatles play their last paid concert, in San Francisco.
S08291982 Ingrid Bergman dies in London on her 67th birthday.
S08292005 Hurricane Katrina strikes the US Gulf Coast.
B08301797 Mary Shelley, English author of Frankenstein.
B08301821 Anita Garibaldi, Brazilian-born revolutionary and wife of Giuseppe
B0830    CGaribaldi.
B08301871 Ernest Rutherford, New Zealand physicist of the atomic nucleus.
B08301912 Nancy Wake, New Zealand-born agent who works with the French
B0830    CResistance.
B08301930 Warren Buffett, American investor.
S08301984 Judith Resnik, the second American woman in space, flies on
S0830    CDiscovery's first mission.
S08301991 Azerbaijan declares its independence from the Soviet Union.
S08301999 The people of East Timor vote for independence from Indonesia.
S08302006 The Egyptian novelist Naguib Mahfouz dies in Cairo.
B08310012 Caligula, Roman emperor from 37 to 41.
B08311870 Maria Montessori, Italian educator and physician.
B08311919 Amrita Pritam, Punjabi poet and novelist.
B08311956 Tsai Ing-wen, Taiwanese president from 2016 to 2024.
B08311970 Rania Al Abdullah, Kuwaiti-born Queen of Jordan from 1999 as consort
B0831    Cof King Abdullah II.
S08311957 Malaya becomes independent from Britain.
S08311962 Trinidad and Tobago becomes independent.
S08311980 The Gdansk Agreement is signed, leading to the Solidarity union.
S08311991 Kyrgyzstan declares its independence from the Soviet Union.
S08311997 Diana, Princess of Wales, dies after a car crash in Paris.
